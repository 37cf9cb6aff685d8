/*
 * Decides, from a snapshot of the pane and the combo numbers, what the panel's buttons and menu
 * entries send and which run texts go with it. ReadPane fills the pane part of the snapshot. A
 * missing requirement yields a default action, whose send is false, or an empty menu. Nothing is
 * sent from here; the result is data for the panel to carry out.
 */
#include "QPtzPanelRules.h"

#include "QWndOpenInfo.h"

#include <QObject>

namespace {

// textAfter keeps its default None, for which TourRuns and PatternRuns are both false. Callers
// that start something must override the texts.
QPtzPanelAction sendThenBothRun(int command, int p1 = 0, int p2 = 0, int p3 = 0)
{
    QPtzPanelAction a;
    a.send = true;
    a.command = QPtzCommand{command, p1, p2, p3, 0};
    return a;
}

QPtzMenuEntry commandEntry(const QString& text, const QPtzPanelAction& action, bool enabled = true)
{
    QPtzMenuEntry e;
    e.text = text;
    e.enabled = enabled;
    e.action = action;
    return e;
}

} // namespace

bool QPtzPanelRules::IsPlaying(const QWndOpenInfo& info)
{
    // The count is tested first, so channels[0] is read only when there is exactly one slot.
    return info.nChannelCount == 1 && info.channels[0].lHandle != 0;
}

bool QPtzPanelRules::IsSingleLive(const QWndOpenInfo& info)
{
    return info.nChannelCount == 1 && info.channels[0].nState == QDecoderChannelInfo::Live;
}

void QPtzPanelRules::ReadPane(const QWndOpenInfo& info, QPtzPanelState& state)
{
    state.singleLive = IsSingleLive(info);
    // With no slot or several there is no single last command to report, so nothing counts as
    // running.
    state.lastCommand = info.nChannelCount == 1 ? info.channels[0].nPtzCmd : PtzCmd::None;
}

QStringList QPtzPanelRules::RangeItems(int min, int max)
{
    QStringList items;
    for (int n = min; n <= max; ++n)
        items.append(QString::number(n));
    return items;
}

QString QPtzPanelRules::RunText(bool running)
{
    return running ? QObject::tr("Stop") : QObject::tr("Run");
}

QPtzPanelAction QPtzPanelRules::Flip(const QPtzPanelState&)
{
    return sendThenBothRun(PtzCmd::Flip);
}

QPtzPanelAction QPtzPanelRules::GoPreset(const QPtzPanelState& s)
{
    if (s.pane < 0 || !s.preset)
        return {};
    return sendThenBothRun(PtzCmd::GoPreset, 0, *s.preset);
}

QPtzPanelAction QPtzPanelRules::SetupPreset(const QPtzPanelState& s)
{
    if (s.pane < 0 || !s.preset)
        return {};
    return sendThenBothRun(PtzCmd::SetPreset, 0, *s.preset);
}

QPtzPanelAction QPtzPanelRules::RunTour(const QPtzPanelState& s)
{
    if (s.pane < 0 || !s.tour || !s.singleLive)
        return {};
    const bool running = TourRuns(s.lastCommand);
    // The combo counts tours from 1 and the command from 0, so tour 3 goes out as p1 2.
    QPtzPanelAction a = sendThenBothRun(PtzCmd::Tour, *s.tour - 1, 0, running ? PtzCmd::TourStop : PtzCmd::TourStart);
    // Start and stop share command 13 and differ only in p3, so the command number cannot tell
    // which text to show. The text comes from the state before the press instead, and -1
    // afterwards leaves it standing.
    a.textBefore = running ? int(PtzCmd::None) : int(PtzCmd::Tour);
    a.textAfter = -1;
    return a;
}

QPtzPanelAction QPtzPanelRules::RunPattern(const QPtzPanelState& s)
{
    if (s.pane < 0 || !s.pattern || !s.singleLive)
        return {};
    // Last command 47 sends 48, anything else sends 47. The two numbers differ, so the command
    // itself serves as textAfter. Unlike a tour, the pattern number is sent unshifted.
    const int command = PatternRuns(s.lastCommand) ? PtzCmd::PatternStop : PtzCmd::PatternRun;
    QPtzPanelAction a = sendThenBothRun(command, *s.pattern);
    a.textAfter = command;
    return a;
}

QPtzPanelAction QPtzPanelRules::AutoPan(const QPtzPanelState& s)
{
    if (s.pane < 0 || !s.singleLive)
        return {};
    // A toggle on the last command alone: 39 gives 40, and any other command in between makes the
    // next press start again.
    return sendThenBothRun(s.lastCommand == PtzCmd::AutoPanStart ? PtzCmd::AutoPanStop : PtzCmd::AutoPanStart);
}

QVector<QPtzMenuEntry> QPtzPanelRules::LightMenu(const QPtzPanelState& s)
{
    if (s.pane < 0)
        return {};
    return {commandEntry(QObject::tr("Start"), sendThenBothRun(PtzCmd::LightWiper, 1)),
            commandEntry(QObject::tr("Stop"), sendThenBothRun(PtzCmd::LightWiper, 0))};
}

QVector<QPtzMenuEntry> QPtzPanelRules::TourSettingMenu(const QPtzPanelState& s)
{
    if (s.pane < 0 || !s.preset || !s.tour)
        return {};
    // Only the tour is shifted: tour 2 with preset 5 sends p1 1 and p2 5.
    const int tour = *s.tour - 1;
    return {commandEntry(QObject::tr("Add to tour"), sendThenBothRun(PtzCmd::AddTourPreset, tour, *s.preset)),
            commandEntry(QObject::tr("Del from tour"), sendThenBothRun(PtzCmd::DelTourPreset, tour, *s.preset))};
}

QVector<QPtzMenuEntry> QPtzPanelRules::PatternSettingMenu(const QPtzPanelState& s)
{
    if (s.pane < 0 || !s.pattern)
        return {};
    return {commandEntry(QObject::tr("Record Pattern"), sendThenBothRun(PtzCmd::PatternRecordStart, *s.pattern)),
            commandEntry(QObject::tr("Stop record pattern"), sendThenBothRun(PtzCmd::PatternRecordStop, *s.pattern))};
}

QVector<QPtzMenuEntry> QPtzPanelRules::AutoScanMenu(const QPtzPanelState& s)
{
    if (s.pane < 0 || !s.singleLive)
        return {};
    const bool scanning = s.lastCommand == PtzCmd::AutoScanStart;
    QVector<QPtzMenuEntry> menu;
    if (scanning)
        menu.append(commandEntry(QObject::tr("Stop"), sendThenBothRun(PtzCmd::AutoScanStop)));
    else
        menu.append(commandEntry(QObject::tr("Start"), sendThenBothRun(PtzCmd::AutoScanStart)));
    // The limits stay listed but are disabled while a scan runs.
    menu.append(commandEntry(QObject::tr("Set left limit"), sendThenBothRun(PtzCmd::ScanLeftLimit), !scanning));
    menu.append(commandEntry(QObject::tr("Set right limit"), sendThenBothRun(PtzCmd::ScanRightLimit), !scanning));
    return menu;
}

QVector<QPtzMenuEntry> QPtzPanelRules::AuxMenu(const QPtzPanelState& s)
{
    if (s.pane < 0)
        return {};
    // These entries open dialogs, so their action keeps its default with send false.
    QPtzMenuEntry aux;
    aux.text = QObject::tr("Aux Control");
    aux.kind = QPtzMenuEntry::OpenAuxDialog;
    QPtzMenuEntry menu;
    menu.text = QObject::tr("Menu Control");
    menu.kind = QPtzMenuEntry::OpenMenuDialog;
    return {aux, menu};
}
