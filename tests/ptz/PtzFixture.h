#pragma once

// The PTZ pad and the advanced panel in the real main window over the fake SDK: live panes of the
// fixture's device, the logic's pauses recorded instead of slept, and every posted message recorded
// (and delivered, except to the main window).

#include "MainWindowFixture.h"

#include "LogicMessages.h"

#include "QPTZ8Dlg.h"
#include "QPTZDlg.h"
#include "QRightBar.h"

#include <QCoreApplication>

struct PostedPtz
{
    QObject* receiver;
    quint32 message;
};

class PtzFixture
{
public:
    void setUp()
    {
        f.setUp();
        f.logic->m_ptz.SetPauseFunction(&FakeNetSdk::notePause);
        posted.clear();
        QCommon::SetPostMessageSink([this](QObject* receiver, quint32 message, quint32 w, quint32 l) {
            posted.append(PostedPtz{receiver, message});
            if (receiver && receiver != f.dlg())
                QReceiverRegistry::Post(receiver, new QLogicEvent(message, w, l));
        });
        QRightBar* bar = f.dlg()->GetRightBar();
        m_pad = bar->findChild<QPTZ8Dlg*>();
        m_panel = bar->findChild<QPTZDlg*>();
        // Built here when the right bar does not hold them.
        if (!m_panel)
            m_panel = new QPTZDlg(bar);
        if (!m_pad)
            m_pad = new QPTZ8Dlg(bar);
    }

    void tearDown()
    {
        QCommon::SetPostMessageSink({});
        f.tearDown();
    }

    // Opens channel `channel` of the logged-in device in the pane and selects it.
    void openLive(int pane, int channel = 0)
    {
        QCOMPARE(f.dlg()->OpenReal(pane, MainWindowFixture::kGate, channel, 0, false, false, false), 0);
        select(pane);
    }
    void select(int pane) { f.grid()->SetSelectRangeEnable(pane, true); }

    // The PTZ commands sent since the last clear, as (command, p1, p2, p3, stop).
    static QVector<QPtzCommand> sent()
    {
        QVector<QPtzCommand> out;
        for (const FakeNetSdk::PtzCall& c : FakeNetSdk::ptzCalls())
            out.append(QPtzCommand{int(c.command), c.param1, c.param2, c.param3, c.stop});
        return out;
    }
    static QVector<int> sentChannels()
    {
        QVector<int> out;
        for (const FakeNetSdk::PtzCall& c : FakeNetSdk::ptzCalls())
            out.append(c.channel);
        return out;
    }
    void clear()
    {
        FakeNetSdk::clearCalls();
        posted.clear();
    }
    int postedToPanel(quint32 message) const
    {
        int n = 0;
        for (const PostedPtz& p : posted)
            n += p.receiver == m_panel && p.message == message ? 1 : 0;
        return n;
    }
    int lastCommand(int pane) const
    {
        QWndOpenInfo info;
        f.logic->GetRealPlayWndOpenInfo(pane, info);
        return info.channels[0].nPtzCmd;
    }

    QPTZ8Dlg* pad() const { return m_pad; }
    QPTZDlg* panel() const { return m_panel; }

    MainWindowFixture f;
    QList<PostedPtz> posted;

private:
    QPTZ8Dlg* m_pad = nullptr;
    QPTZDlg* m_panel = nullptr;
};
