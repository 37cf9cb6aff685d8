#pragma once

#include <QComboBox>
#include <QPixmap>

#include "QStatePixmaps.h"

// A combo box drawn from four state pixmaps (normal, over, down, disable; the drop arrow is part of
// them) with the current text in white. A null pixmap for the current state leaves the painting to the
// ordinary combo box.
class QPixmapCmbox : public QComboBox
{
    Q_OBJECT
public:
    explicit QPixmapCmbox(QWidget* parent = nullptr);

    void load(const QPixmap& normal, const QPixmap& over, const QPixmap& down, const QPixmap& disable);

    // QStatePixmaps::State: normal, over (pointer inside) or down (pressed).
    int state() const { return m_nState; }
    // Whether the current state's picture paints the box; without one the combo box paints it.
    bool paintsPicture() const { return !m_pixmaps.pick(isEnabled(), m_nState).isNull(); }
    // Where the current text is drawn in a box of the given size.
    QRect textRect(const QSize& boxSize) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setState(int state);

    int m_nDropButtonWidth = 18;
    int m_nState = QStatePixmaps::StateNormal;
    QStatePixmaps m_pixmaps;
};
