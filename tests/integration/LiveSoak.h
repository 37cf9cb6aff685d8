#pragma once

// Four live panes of one devsim device, the device dropped or devsim killed again and again: each
// round says how long after the device answered again all four panes showed frames of new streams.

#include "LogicSimRig.h"

#include <QElapsedTimer>
#include <QTest>

namespace LogicSim {

class LiveSoak
{
public:
    static constexpr int kPanes = 4;

    explicit LiveSoak(Rig& rig)
        : m_rig(rig)
    {
    }

    // The hall's channels 0 to 3 in panes 0 to 3, playing.
    bool open()
    {
        for (int pane = 0; pane < kPanes; ++pane) {
            if (m_rig.openLive(pane, m_rig.hall, pane) != 0)
                return false;
        }
        return waitForPanes(kWait) >= 0;
    }

    // One round: the hall's connections dropped, or devsim killed and started again. Milliseconds from
    // the device's answering again to all panes playing new streams; -1 when they did not within
    // timeoutMs, with the reason in error.
    qint64 round(bool kill, int timeoutMs, QString& error)
    {
        for (int pane = 0; pane < kPanes; ++pane)
            m_streams[pane] = m_rig.liveSlot(pane).lHandle;
        if (kill) {
            if (!m_rig.sim.killAndRestart()) {
                error = QStringLiteral("devsim: ") + m_rig.sim.error();
                return -1;
            }
        } else if (!m_rig.ok(QStringLiteral("drop hall all"))) {
            error = QStringLiteral("drop refused");
            return -1;
        }
        const qint64 took = waitForPanes(timeoutMs);
        if (took < 0) {
            error = QStringLiteral("panes after %1 ms:").arg(timeoutMs);
            for (int pane = 0; pane < kPanes; ++pane) {
                const QDecoderChannelInfo slot = m_rig.liveSlot(pane);
                error += QStringLiteral(" [state %1 new %2 frames %3]")
                             .arg(slot.nState)
                             .arg(slot.lHandle != 0 && slot.lHandle != m_streams[pane])
                             .arg(slot.nDecoderPort >= 0 ? framesShown(slot.nDecoderPort) : 0);
            }
            error += QStringLiteral(" logged in %1").arg(m_rig.loggedIn(m_rig.hall));
        }
        return took;
    }

private:
    bool panePlaysAgain(int pane)
    {
        const QDecoderChannelInfo slot = m_rig.liveSlot(pane);
        return slot.nState == QDecoderChannelInfo::Live && slot.nDevId == m_rig.hall && slot.nChannel == pane
            && slot.lHandle != 0 && slot.lHandle != m_streams[pane] && slot.nDecoderPort >= 0
            && framesShown(slot.nDecoderPort) >= 1;
    }

    qint64 waitForPanes(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        const bool all = QTest::qWaitFor(
            [&] {
                for (int pane = 0; pane < kPanes; ++pane) {
                    if (!panePlaysAgain(pane))
                        return false;
                }
                return true;
            },
            timeoutMs);
        return all ? clock.elapsed() : -1;
    }

    Rig& m_rig;
    int32_t m_streams[kPanes] = {};
};

} // namespace LogicSim
