#pragma once

#include "QDlgSkin.h"

#include "QDecoderChannelInfo.h"

#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>

class PixmapButtonEx;
class QPaneWall;
class QRePlaySlider;

// The bar under the playback grid: pause, play, stop, faster, slower, the play-list menu and the
// position slider, all acting on the grid's selected pane through the logic. Once a second it
// shows the selected pane's progress and either the pause or the play button.
class QPlayControlDlg : public QDlgSkin
{
    Q_OBJECT
public:
    explicit QPlayControlDlg(QWidget* parent = nullptr);
    ~QPlayControlDlg() override;

    // Started and stopped by the playback window.
    QTimer& positionTimer() { return m_timerPos; }

    // The grid whose selected pane the bar acts on: the main window's playback grid by default.
    using PaneWallSource = std::function<QPaneWall*()>;
    void SetPaneWallSource(PaneWallSource source);

    // The play-list menu: one label per entry, the current one checked.
    struct PlayListMenu
    {
        QStringList labels;
        int checked = -1;
    };
    static PlayListMenu BuildPlayListMenu(const QVector<QDecoderChannelInfo>& list, int current);
    // Plays the chosen entry of the selected pane's play list.
    void PlayListEntryChosen(int index);

    // Sends a pause, play, faster or slower command to the selected pane (and its associates).
    void SendPlayCommand(int command);

    PixmapButtonEx* pauseButton() const { return m_pBtnPause; }
    PixmapButtonEx* playButton() const { return m_pBtnStart; }
    QRePlaySlider* slider() const { return m_pSlider; }

public slots:
    void on_update_playPos();
    void on_play_pause();
    void on_play_start();
    void on_play_stop();
    void on_play_fast();
    void on_play_slow();
    void on_show_playlist();
    void on_slider_move(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The selected pane of the grid; -1 when none (or no grid).
    int SelectedPane() const;
    QDecoderChannelInfo FirstSlotOf(int pane) const;

    QTimer m_timerPos;
    PixmapButtonEx* m_pBtnPause = nullptr;
    PixmapButtonEx* m_pBtnStart = nullptr;
    QRePlaySlider* m_pSlider = nullptr;
    PaneWallSource m_paneWallSource;
};
