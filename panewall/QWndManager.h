#pragma once

#include "PaneAction.h"
#include "PaneWallGlobal.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

class QPainter;
class QSinglePlayMnger;
class QVideoWnd;

// Owns the sixteen panes of one grid and lays them out inside an area of the caller's container,
// either in the fixed layout of the pane count or as one pane filling the area. Keeps the
// selection and the sit flags, swaps panes, paints the area and the selection frame, and turns
// pane actions into its eight signals.
class PANEWALL_EXPORT QWndManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxPanes = 16;

    QWndManager(QWidget* container, int count);
    ~QWndManager() override;

    // Grid mode on and a new pane count (clamped to 1..16); laid out at the next layout.
    void SetShowWindowNum(int count);
    int GetShowWindowNum() const { return m_nCount; }
    int GetSelWindowIndex() const { return m_nSelIndex; }

    bool SetSelectWndSitState(int index, bool on);
    bool GetSelectWndSitState(int index) const;

    // Replaces rect (the area on entry) by the cell of pane index for count panes.
    static void CalcPageRect(QRect& rect, int index, int count);

    bool GetWindowRect(int index, QRect& rect) const;
    int ChangeWndPos(int a, int b);
    void SetSelectRangeEnable(int index, bool select);
    void AutoNextWindow();
    void UpdateOneWindow(int index);
    int ResizePerSubWnd(int index);
    void UpdateSubWndGeometry(const QRect& area);
    void UpdateSubWndGeometryWithEvent();

    void SetVideoWndTitle(int index, const QString& title);
    void SetMsgOfVideoWnd(int index, const QString& text, const QColor& colour);
    void ClearMsgOfVideoWnd(int index);
    WId GetWindowWId(int index) const;

    void OnPaintSubWnd(QPainter& painter);

    // The pane standing at index 0..15, or null.
    QSinglePlayMnger* pane(int index) const;
    QRect area() const { return m_rcArea; }
    QColor frameColor() const { return m_frameColor; }

    // True = grid layout, false = single-pane layout.
    bool m_bGridMode = true;

signals:
    void sgnLeftClicked(int nWndNum);
    void sgnRightClicked(int nWndNum);
    void sgnCloseVideo(int nWndNum);
    void sgnScreenFoucsChanged();
    void sgnAcceptDropEvent(int nWndNum, QWidget* source, QString text);
    void sgnRapidPosition(int nWndNum, QPoint point);
    void sgnChangeWndOrder(int nSrcWndNum, int nDesWndNum);
    void sgnVideoWndSizeChanged();

protected slots:
    void on_child_active(QSinglePlayMnger* child, _ActiveType child_event, QVariant userData);

private:
    static bool IsValidArea(const QRect& area);
    bool InCount(int index) const { return index >= 0 && index < m_nCount; }
    static bool InPanes(int index) { return index >= 0 && index < kMaxPanes; }
    QRect PaneRect(int index) const;
    QVideoWnd* Surface(int index) const;
    void RepaintContainer();

    QColor m_frameColor;
    QPointer<QWidget> m_pContainer;
    QRect m_rcArea;
    int m_nCount;
    int m_nSelIndex = -1;
    QSinglePlayMnger* m_panes[kMaxPanes] = {};
};
