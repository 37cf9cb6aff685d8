#pragma once

#include "PaneWallGlobal.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QMimeData;
class QSinglePlayMnger;

// The video surface of one pane: a native window whose handle the player renders into, painted
// grey with an optional centred message. It turns presses, double clicks, drags and drops into
// pane actions.
class PANEWALL_EXPORT QVideoWnd : public QWidget
{
    Q_OBJECT
public:
    // What a drop on this surface means.
    enum DropKind {
        DropNothing,  // a pane dropped on itself
        DropSwap,     // a pane surface (of any grid) dropped on this pane
        DropOuter     // anything else, also a drag from another application
    };

    QVideoWnd(QWidget* container, QSinglePlayMnger* pane);

    QSinglePlayMnger* pane() const { return m_pPane; }

    void SetMsgOfVideoWnd(const QString& text, const QColor& colour);
    void ClearMsgOfVideoWnd();

    bool hasMessage() const { return m_bMsgFlag; }
    QString message() const { return m_strMsg; }
    QColor messageColor() const { return m_msgColor; }

    // The message font for a surface of the given height: point size height / 12, or the base
    // font's own size when that is below 1.
    static QFont MessageFont(const QFont& base, int height);

    DropKind ClassifyDrop(const QObject* source) const;

    // Acts on a drop whose drag came from source (null from another application).
    void HandleDrop(QObject* source, const QMimeData* data);

    // Pane index of the last left press on any surface in the process: the dragged pane at a drop.
    static int m_nSrcWndNum;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Keeps the native window at the surface's place in its native parent, also when an alien
    // ancestor moves (the toolkit places such a window by its parent-relative position only).
    void SyncNativeGeometry();
    void WatchAlienAncestors();

    QSinglePlayMnger* m_pPane;
    QList<QPointer<QWidget>> m_watchedAncestors;
    QColor m_msgColor;
    QString m_strMsg;
    bool m_bMsgFlag = false;
    bool m_bPressed = false;
};
