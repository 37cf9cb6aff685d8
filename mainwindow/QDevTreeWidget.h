#pragma once

#include "QDecoderChannelInfo.h"
#include "QDevInfo.h"
#include "QDevTreeMenu.h"
#include "QDevTreeNodeRef.h"

#include <QTreeWidget>

#include <optional>

class QDevTreeHost;
struct QDevTreeNode;

// The device tree of the right bar: devices grouped by type, with the channels and alarm outputs
// of every logged-in device, and icons for login, camera and output states. It follows messages 107
// (device logged in or off) and 120 (camera opened or closed), and is the only drag source of
// channels for the live grid and the scheme editor.
//
// The operator's actions read the device record afresh from the logic by id. Across a modal loop
// (a menu, the channel-name dialog) only ids are kept; the node is looked up again afterwards.
class QDevTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    // The icon name of an item, beside its decoration (the icon cache holds the pictures).
    static constexpr int IconNameRole = Qt::UserRole + 1;

    explicit QDevTreeWidget(QWidget* parent = nullptr);
    ~QDevTreeWidget() override;

    // Rebuilds the whole tree from the logic's device list.
    void Init();

    // The main window's services; tests install their own. Null restores the application's.
    void SetHost(QDevTreeHost* host);

    void OnDevConnectInfoChange(quint32 devId, quint32 state);
    void OnCameraStateChange(quint32 channelId, quint32 state);

    // The node an item stands for, and the item of a node (null when the tree no longer has it).
    static QDevTreeNodeRef NodeRefOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* FindItem(const QDevTreeNodeRef& node) const;
    static quint32 ItemValue(const QTreeWidgetItem* item);

    // 0 for an alarm output (devId and outputId set) or an output group (outputId 0); -1 otherwise.
    static int GetAlarmOutputNodeInfo(const QTreeWidgetItem* item, quint32& devId, quint32& outputId);

    // The context menu of the item (null: empty space), and what a chosen entry does.
    QMenuEntries MenuEntriesOf(const QTreeWidgetItem* item);
    void OnTreeRightClicked(QTreeWidgetItem* item);
    void CarryOut(QDevTreeCommand command, const QDevTreeNodeRef& node);

    void OnActionDevLoginOpt(QDevInfo& dev);
    void OnActionOpenRealChnlNode(QTreeWidgetItem* item, int stream);
    void OnActionChangeChnnlName(QTreeWidgetItem* item, quint32 devId, int index);
    int OnActionAlarmOutputChnlNode(QTreeWidgetItem* item, int action, bool bExplicit);

    // The text a drag from the item carries (the decimal id); nothing when it starts no drag.
    std::optional<QString> DragText(const QTreeWidgetItem* item);

    // The branch indentation: room for the arrow, so that the names of the bar's narrow tree keep
    // as much of its width as they can.
    static constexpr int Indentation = 10;

protected:
    void customEvent(QEvent* event) override;
    // An item whose name runs past the viewport's edge (reached only by scrolling) shows the whole
    // name as its tooltip.
    bool viewportEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private slots:
    void on_rightAction(const QPoint& pos);
    void on_treeNode_doubleClicked(QTreeWidgetItem* pCurItem, int column);

private:
    QDevTreeHost* Host() const;
    static QDevInfo ReadDevice(quint32 devId);
    static QVector<QDecoderChannelInfo> LiveSlots(quint32 devId, int channel);

    QTreeWidgetItem* MakeItem(const QDevTreeNode& node);
    void RebuildDeviceNode(QTreeWidgetItem* devItem, const QDevInfo& dev);
    static void SetItemIcon(QTreeWidgetItem* item, const QString& name);
    // Deletes item's subtree; item itself too unless it is keep.
    static void RemoveChildren(QTreeWidgetItem* item, QTreeWidgetItem* keep);
    QList<QTreeWidgetItem*> DeviceItems() const;
    QPixmap DragPixmap(const QTreeWidgetItem* item) const;

    QDevTreeHost* m_pHost = nullptr;
};
