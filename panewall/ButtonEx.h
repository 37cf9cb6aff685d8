#pragma once

#include "PaneWallGlobal.h"

#include <QPushButton>

class QPixmap;

// A push button drawn from three borrowed images (normal, hover, pressed). Every mouse release
// emits clicked(false), wherever the pointer is. Without an image for its state it paints as a
// plain push button, so it stays visible and usable.
class PANEWALL_EXPORT ButtonEx : public QPushButton
{
    Q_OBJECT
public:
    enum State { StateNormal = 0, StateHover = 1, StatePressed = 2 };

    ButtonEx(QWidget* parent, const QString& text);

    // The images are borrowed, never owned; any of them may be null.
    void load(QPixmap* normal, QPixmap* over, QPixmap* down);

    int state() const { return m_nState; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetState(int state);
    const QPixmap* ImageForState() const;

    int m_nState = StateNormal;
    QPixmap* m_pNormal = nullptr;
    QPixmap* m_pOver = nullptr;
    QPixmap* m_pDown = nullptr;
};
