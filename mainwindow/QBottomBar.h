#pragma once

#include "QDlgSkin.h"
#include "QMenuEntry.h"

class QDevAlarmHistoryDlg;
class QPaneWall;
class QRecordManageDlg;
class QSchemeRunManage;
struct QWndOpenInfo;

// The bottom bar of the main window: the live grid's layout buttons, the fluency menu of the
// selected live pane, and the playback window, alarm history window and scheme runner that it owns.
class QBottomBar : public QDlgSkin
{
    Q_OBJECT
public:
    explicit QBottomBar(QDlgSkin* parent);
    ~QBottomBar() override;

    QRecordManageDlg* RecordManageDlg() const { return m_pRecordManageDlg; }
    QDevAlarmHistoryDlg* DevAlarmHistoryDlg() const { return m_pDevAlarmHistoryDlg; }
    QSchemeRunManage* SchemeRunManage() const { return m_pSchemeRunManage; }

    // What the main window reaches through the bar.
    QWidget* PlaybackWindow() const;
    QPaneWall* PlaybackPaneWall() const;
    QWidget* AlarmHistoryWindow() const;

    // The fluency menu of a pane record: data is the level.
    static QMenuEntries FluencyEntries(const QWndOpenInfo& pane);
    // The stretch origin of a bar image: 200 pixels from its right edge, at half its height, kept
    // inside the image.
    static QPoint StretchOrigin(const QSize& image);

    void setExtendPicOrigin(QPoint& origin) override;

private slots:
    void on_change_fluencyLevel();
    void on_one_window();
    void on_four_window();
    void on_six_window();
    void on_seven_window();
    void on_eight_window();
    void on_nine_window();
    void on_thirteen_window();
    void on_sixteen_window();
    void on_playback_show();
    void on_devAlarmRecord_show();
    void on_scheme_run();

private:
    static QPaneWall* LiveGrid();
    static void ChangeLayout(int paneCount);

    QDevAlarmHistoryDlg* m_pDevAlarmHistoryDlg = nullptr;
    QRecordManageDlg* m_pRecordManageDlg = nullptr;
    QSchemeRunManage* m_pSchemeRunManage = nullptr;
};
