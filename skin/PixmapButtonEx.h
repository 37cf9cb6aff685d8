#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

#include "QStatePixmaps.h"

// A push button drawn from four state pixmaps (normal, over, down, disable) with an optional text on
// top. A null pixmap for the current state leaves the painting to the ordinary push button. Clicks are
// the push button's own: a press and a release on the button.
class PixmapButtonEx : public QPushButton
{
    Q_OBJECT
public:
    explicit PixmapButtonEx(QWidget* parent = nullptr);

    void load(const QPixmap& normal, const QPixmap& over, const QPixmap& down, const QPixmap& disable);
    void setTextColor(const QColor& colour);

    // QStatePixmaps::State: normal, over (pointer inside) or down (pressed).
    int state() const { return m_nState; }
    QColor textColor() const { return m_clrText; }
    // Whether the current state's picture paints the button; without one the push button paints it.
    bool paintsPicture() const { return !m_pixmaps.pick(isEnabled(), m_nState).isNull(); }
    // The width the picture painting gives the text, which it centres on the whole button: all of it,
    // less the pixel the engraved copy of a disabled text stands to the right.
    int pictureTextRoom() const { return isEnabled() ? width() : width() - 1; }

    // Grey drawn one pixel right and down behind the text of a disabled button.
    static QColor EngravedTextColor() { return QColor(169, 169, 169); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setState(int state);
    void paintText(QPainter& painter);

    int m_nState = QStatePixmaps::StateNormal;
    QStatePixmaps m_pixmaps;
    QColor m_clrText;
    QString m_strNameFromToolTip; // accessible name last taken over from the tooltip
};
