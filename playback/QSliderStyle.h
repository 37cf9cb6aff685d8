#pragma once

#include <QProxyStyle>

// The application's style, except that a click with the left, right or middle button moves a
// slider's handle straight to the clicked position.
class QSliderStyle : public QProxyStyle
{
    Q_OBJECT
public:
    QSliderStyle() = default;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
