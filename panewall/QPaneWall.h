#pragma once

#include "PaneWallGlobal.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;
class QWndManager;

// A grid of up to sixteen video panes inside a container widget of the caller. The caller lays
// it out from its resize handler (_SetGeometry), paints it from its paint handler
// (DealPaintEvent), hands GetHWND(i) to the player as pane i's render target, and answers
// sgnChangeWndOrder with SwapWndPos when it accepts the swap. Delete it no later than the
// container.
class PANEWALL_EXPORT QPaneWall : public QObject
{
    Q_OBJECT
public:
    QPaneWall(QWidget* container, int count);
    ~QPaneWall() override;

    void ChangeVideoWndNum(int count);
    void _SetGeometry(const QRect& area);
    void DealPaintEvent(QPainter& painter);
    int SetShowWndNum(int count);
    int GetShowWindowNum() const;
    int GetSelWndIndex() const;
    WId GetHWND(int index);
    void SetVideoWndTitle(int index, const QString& title);
    void SetMsgOfVideoWnd(int index, const QString& text, const QColor& colour);
    void ClearMsgOfVideoWnd(int index);
    void UpdateOneWindow(int index);
    int SwapWndPos(int a, int b);
    void AutoNextWindow();
    bool SetSelectWndSitState(int index, bool on);
    bool GetSelectWndSitState(int index) const;
    void SetSelectRangeEnable(int index, bool select);
    bool GetWindowRect(int index, QRect& rect);

    // The grid manager behind this interface.
    QWndManager* manager() const { return m_pManager; }

signals:
    void sgnScreenFoucsChanged();
    void sgnCloseVideo(int nWndNum);
    void sgnLeftClicked(int nWndNum);
    void sgnRightClicked(int nWndNum);
    void sgnAcceptDropEvent(int nWndNum, QWidget* source, QString text);
    void sgnRapidPosition(int nWndNum, QPoint point);
    void sgnChangeWndOrder(int nSrcWndNum, int nDesWndNum);
    void sgnVideoWndSizeChanged();

private:
    QWndManager* m_pManager;
};
