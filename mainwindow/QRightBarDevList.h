#pragma once

#include "QRightBarPanel.h"

#include <QRect>
#include <QSize>

class QDevTreeWidget;

// The device-list panel at the top of the right bar: the title "Device List", a deploy button and
// the device tree.
class QRightBarDevList : public QRightBarPanel
{
    Q_OBJECT
public:
    explicit QRightBarDevList(QWidget* parent);
    ~QRightBarDevList() override;

    QDevTreeWidget* DevTree() const { return m_pDevTree; }

    // Where the tree stands in a panel of the skin size and minimum size given.
    static QRect TreeGeometry(const QSize& size, const QSize& minSize);

private:
    QDevTreeWidget* m_pDevTree = nullptr;
};
