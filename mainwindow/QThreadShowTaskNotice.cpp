/*
 * Drives each notice through its phases by posting a step, reading the notifier's state and
 * sleeping for the time that state calls for, until the state is Hidden.
 */
#include "QThreadShowTaskNotice.h"

#include "LogicMessages.h"
#include "QCommon.h"
#include "QTaskNoticeSetting.h"
#include "QTaskbarNotifier.h"

QThreadShowTaskNotice::QThreadShowTaskNotice(QTaskbarNotifier* notifier)
    : m_pNotifier(notifier)
{
}

void QThreadShowTaskNotice::Work()
{
    if (!m_pNotifier)
        return;
    QTaskbarNotifier* n = m_pNotifier;
    while (!n->IsStopped()) {
        QTaskNoticeSetting notice;
        if (n->PeekFirstNotice(notice)) {
            QCommon::PostMessage(n, MsgNoticeShowNext, 0, 0);
            m_semThread.acquire();
            while (!n->IsStopped()) {
                QCommon::PostMessage(n, MsgNoticeStep, 0, 0);
                const int state = n->State();
                if (state == QTaskbarNotifier::Sinking) {
                    n->Pause(notice.hideStep);
                } else if (state == QTaskbarNotifier::Shown) {
                    n->Pause(notice.stay);
                    // Only this thread ends the Shown phase; steps handled while Shown move
                    // nothing.
                    n->SetSinking();
                } else if (state == QTaskbarNotifier::Rising) {
                    n->Pause(notice.riseStep);
                } else {
                    break;
                }
            }
            // Takes the permit given on hiding, which would otherwise satisfy the next notice's
            // first wait too early.
            m_semThread.acquire();
        }
        n->WaitForNotice();
    }
}
