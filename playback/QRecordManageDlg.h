#pragma once

#include "QDlgSkin.h"

#include <QTimer>

class PixmapButtonEx;
class QDevQueryFilePage;
class QPaneWall;
class QPlayControlDlg;
class QTabWidget;

// The playback window: the recording query page in a tab beside a grid of the logic's four
// playback panes, and the play control bar under the grid. Once a second it titles each pane
// with its speed and moves a pane that has played out its file on to the next one of its play
// list, or stops it at the end of the list.
class QRecordManageDlg : public QDlgSkin
{
    Q_OBJECT
public:
    static constexpr int PaneCount = 4;
    static constexpr int TitleStripHeight = 30;

    explicit QRecordManageDlg(QWidget* parent = nullptr);
    ~QRecordManageDlg() override;

    // Called before every showing: resets the query page and starts both timers.
    void Init();

    QDevQueryFilePage* GetQueryPage() const { return m_pQueryPage; }
    QPaneWall* GetPaneWall() const { return m_pPaneWall; }
    QPlayControlDlg* GetControlBar() const { return m_pControlBar; }
    QTabWidget* GetTabWidget() const { return m_pTabWidget; }
    PixmapButtonEx* GetExitButton() const { return m_pBtnExit; }
    PixmapButtonEx* GetSwitchButton() const { return m_pBtnSwitch; }
    QTimer& stateTimer() { return m_timerState; }

public slots:
    void OnExit();
    void on_close_replay(int pane);
    void on_videownd_sizeChanged();
    void on_update_playbackState();

protected:
    void customEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StopAllPanes();

    QDevQueryFilePage* m_pQueryPage = nullptr;
    QTabWidget* m_pTabWidget = nullptr;
    QPaneWall* m_pPaneWall = nullptr;
    PixmapButtonEx* m_pBtnExit = nullptr;
    PixmapButtonEx* m_pBtnSwitch = nullptr;
    QPlayControlDlg* m_pControlBar = nullptr;
    QTimer m_timerState;
};
