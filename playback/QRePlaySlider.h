#pragma once

#include <QSlider>

// The position slider of the play control bar (0 to 100). A click jumps to the clicked position;
// the position is sent once, when the button is released. While the user holds the handle,
// values set from outside are dropped.
class QRePlaySlider : public QSlider
{
    Q_OBJECT
public:
    explicit QRePlaySlider(QWidget* parent = nullptr);

    // Hides QSlider::setValue: ignored while the handle is held.
    void setValue(int value);
    bool isHeld() const { return m_bHeld; }

signals:
    void sgnSliderMove(int value);

public slots:
    void on_sliderPressed();
    void on_sliderReleased();

private:
    bool m_bHeld = false;
};
