#pragma once

#include "QPtzMenuEntry.h"

#include <QStringList>
#include <QVector>

#include <optional>

struct QWndOpenInfo;

// What the advanced PTZ panel sees when it acts.
struct QPtzPanelState
{
    int pane = -1;                  // the selected live pane; -1 none
    bool singleLive = false;        // one stream slot, playing live
    int lastCommand = PtzCmd::None; // the pane's last PTZ command
    std::optional<int> preset;      // the combos' numbers; none when a combo has no current item
    std::optional<int> tour;
    std::optional<int> pattern;
};

// The advanced PTZ panel's decisions: what each button and menu entry sends and the run texts.
class QPtzPanelRules
{
public:
    QPtzPanelRules() = delete;

    // One slot that plays (a stream handle), and one slot that is live (state 1).
    static bool IsPlaying(const QWndOpenInfo& info);
    static bool IsSingleLive(const QWndOpenInfo& info);
    // The pane fields of the state from a pane record.
    static void ReadPane(const QWndOpenInfo& info, QPtzPanelState& state);

    // The combo items: every number from min to max; none when min is above max.
    static QStringList RangeItems(int min, int max);

    // The run buttons read "Stop" while the command runs: the tour for 13, the pattern for 47.
    static bool TourRuns(int lastCommand) { return lastCommand == PtzCmd::Tour; }
    static bool PatternRuns(int lastCommand) { return lastCommand == PtzCmd::PatternRun; }
    static QString RunText(bool running);

    static QPtzPanelAction Flip(const QPtzPanelState& s);
    static QPtzPanelAction GoPreset(const QPtzPanelState& s);
    static QPtzPanelAction SetupPreset(const QPtzPanelState& s);
    static QPtzPanelAction RunTour(const QPtzPanelState& s);
    static QPtzPanelAction RunPattern(const QPtzPanelState& s);
    static QPtzPanelAction AutoPan(const QPtzPanelState& s);

    // The context menus; empty when a requirement is missing.
    static QVector<QPtzMenuEntry> LightMenu(const QPtzPanelState& s);
    static QVector<QPtzMenuEntry> TourSettingMenu(const QPtzPanelState& s);
    static QVector<QPtzMenuEntry> PatternSettingMenu(const QPtzPanelState& s);
    static QVector<QPtzMenuEntry> AutoScanMenu(const QPtzPanelState& s);
    static QVector<QPtzMenuEntry> AuxMenu(const QPtzPanelState& s);
};
