#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QPaneWall;
class QZorvClientDlg;

// The live-monitor window: an empty child of the main window that owns the live grid (whose
// panes are children of the main window) and turns the grid's pane events into actions.
class QRealMonitorWnd : public QWidget
{
    Q_OBJECT
public:
    explicit QRealMonitorWnd(QZorvClientDlg* parent);
    ~QRealMonitorWnd() override;

    QPaneWall* GetPaneWall() const { return m_pPaneWall; }

    // Selects the next pane (no wrap after the last one).
    void MoveNextWnd();

    // A drop of text from source on a pane: opens the channel when source is the device tree and
    // selects the pane when that gave 0. Returns the open result, or 1 when nothing was opened.
    int OpenDroppedChannel(int pane, const QWidget* source, const QWidget* deviceTree, const QString& text);

private slots:
    void on_close_realPlay(int nWndNum);
    void on_rapidPosition(int nWndNum, QPoint point);
    void on_accept_dropEvent(int nWndNum, QWidget* source, QString text);
    void on_right_clicked(int nWndNum);
    void on_changeWndOrder(int nSrcWndNum, int nDesWndNum);
    void on_videownd_sizeChanged();

private:
    QZorvClientDlg* m_pMainDlg;
    QPaneWall* m_pPaneWall;
};
