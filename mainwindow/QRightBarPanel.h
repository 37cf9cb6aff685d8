#pragma once

#include "QDlgSkin.h"

#include <QRect>

// A panel of the right bar's accordion: a skinned child of the right bar whose title band asks the
// bar to expand or collapse it. A release with the pointer's y inside the band's vertical extent
// (any x, any button) emits active_post(this, false); so does a panel's deploy button.
class QRightBarPanel : public QDlgSkin
{
    Q_OBJECT
public:
    explicit QRightBarPanel(QWidget* parent);

    // Whether y lies from the band's top to its bottom edge, both included.
    static bool IsInTitleBand(const QRect& band, int y);

signals:
    void active_post(QWidget* panel, bool isDockView = false);

public slots:
    // Asks the right bar to toggle the panel.
    void on_expand();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The band, as the panel's skin gives it.
    void SetTitleBand(const QRect& band) { m_rcTitleBand = band; }

private:
    QRect m_rcTitleBand;
};
