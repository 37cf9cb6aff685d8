/*
 * Shows queued notices one at a time in a window whose visible height above the screen's bottom
 * edge grows and shrinks by m_nStep. Callers append to m_queue under its mutex and release
 * m_semQueue; the notice thread wakes, peeks the first entry for its timings and posts messages
 * that customEvent turns into ShowNextNotice and MoveOneStep. Both threads share m_nState: the GUI
 * side sets Rising, Shown and Hidden, the thread sets Sinking. Nothing appears until StartService
 * has run, and StopService must join the thread before the window's parts are deleted.
 */
#include "QTaskbarNotifier.h"

#include "LogicMessages.h"
#include "QCommon.h"
#include "QLinkLabel.h"
#include "QLogicEvent.h"
#include "QSystemInfo.h"
#include "QThreadShowTaskNotice.h"
#include "Singleton.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

QTaskbarNotifier::QTaskbarNotifier(QWidget* parent)
    : QDlgSkin(parent)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    hide();
    setAccessibleName(QStringLiteral("Notice"));

    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    InitSkinSetting(skin.TaskNotification_MainSettings_BackImage_Up, QString(), QString(), QString(),
                    skin.TaskNotification_MainSettings_MainWindow_Size, QString());
    const QSize size = QCommon::StringToSize(skin.TaskNotification_MainSettings_MainWindow_Size);
    resize(size);
    m_nSkinHeight = size.height();

    // The whole screen counts, not the area a taskbar leaves free: with a 1920 by 1080 screen at
    // 0,0 and a skin 200 wide, the base line is 1080 and the left edge 1720.
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    m_nBaseLine = desktop.y() + desktop.height();
    m_nLeft = desktop.x() + desktop.width() - size.width();

    m_pTitle = CreateLabel(QCommon::StringToRect(skin.TaskNotification_StaticText_TiltleInfo_Position), QString(),
                           QCommon::StringToColor(skin.TaskNotification_StaticText_TiltleInfo_TextColor), QColor());
    m_pMessage = new QLinkLabel(this);
    m_pMessage->setNormalTextColor(QCommon::StringToColor(skin.TaskNotification_StaticText_MessageText_NormalColor));
    m_pMessage->setHoverTextColor(QCommon::StringToColor(skin.TaskNotification_StaticText_MessageText_SelectColor));
    m_pMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pMessage->setGeometry(QCommon::StringToRect(skin.TaskNotification_StaticText_Message_Position));

    m_pThread = new QThreadShowTaskNotice(this);
    setRoundMask(8, 14);
    QCommon::RegisterMessageReceiver(this);
}

QTaskbarNotifier::~QTaskbarNotifier()
{
    QCommon::UnregisterMessageReceiver(this);
    StopService();
    delete m_pThread;
    m_pThread = nullptr;
    delete m_pMessage;
    m_pMessage = nullptr;
    delete m_pTitle;
    m_pTitle = nullptr;
}

void QTaskbarNotifier::StartService()
{
    m_pThread->start(QThread::InheritPriority);
}

void QTaskbarNotifier::StopService()
{
    // The flag goes up before the semaphores are released, so that the woken thread sees it and
    // leaves its loops.
    m_bStop.store(true);
    m_semStopped.release();
    // Two permits, because the thread may still have both its waits of one notice ahead, and a GUI
    // thread blocked in Join cannot handle the messages that would release them.
    m_pThread->m_semThread.release(2);
    m_semQueue.release();
    m_pThread->Join();
    QMutexLocker locker(&m_mutexQueue);
    m_queue.clear();
}

void QTaskbarNotifier::AddNotification(QString& title, QString& text, unsigned long type, unsigned long riseStep,
                                       unsigned long stay, unsigned long hideStep)
{
    {
        QMutexLocker locker(&m_mutexQueue);
        m_queue.append(QTaskNoticeSetting{title, text, quint32(type), quint32(riseStep), quint32(stay),
                                          quint32(hideStep)});
    }
    m_semQueue.release();
}

// Copies the first notice but leaves it queued: the thread needs only its timings, and
// ShowNextNotice removes it later on the GUI thread.
bool QTaskbarNotifier::PeekFirstNotice(QTaskNoticeSetting& notice)
{
    QMutexLocker locker(&m_mutexQueue);
    if (m_queue.isEmpty())
        return false;
    notice = m_queue.first();
    return true;
}

void QTaskbarNotifier::Pause(quint32 ms)
{
    // The limit keeps the timeout from turning negative as an int, which QSemaphore takes as
    // waiting forever.
    if (m_semStopped.tryAcquire(1, int(qMin<quint32>(ms, INT_MAX))))
        m_semStopped.release(); // stays released: every later pause ends at once
}

QString QTaskbarNotifier::TitleText() const
{
    return m_pTitle->text();
}

QString QTaskbarNotifier::MessageText() const
{
    return m_pMessage->toPlainText();
}

void QTaskbarNotifier::customEvent(QEvent* event)
{
    if (event->type() != QLogicEvent::EventType) {
        QDlgSkin::customEvent(event);
        return;
    }
    switch (static_cast<QLogicEvent*>(event)->message) {
    case MsgNoticeStep:
        MoveOneStep();
        break;
    case MsgNoticeShowNext:
        ShowNextNotice();
        break;
    default:
        break;
    }
}

void QTaskbarNotifier::ShowNextNotice()
{
    QTaskNoticeSetting notice;
    {
        QMutexLocker locker(&m_mutexQueue);
        if (!m_queue.isEmpty())
            notice = m_queue.takeFirst();
    }
    m_pTitle->setText(notice.title);
    setWindowTitle(notice.title); // the desktop's name for it, not the program's
    m_pMessage->setText(notice.text);
    // Rising must be set before the release below; a thread woken while the state is still Hidden
    // would end its step loop at once.
    m_nState.store(Rising);
    m_nNoticeType = notice.type;
    m_pThread->m_semThread.release();
}

void QTaskbarNotifier::PlaceAtShownHeight()
{
    move(m_nLeft, m_nBaseLine - m_nShownHeight);
    if (isHidden())
        show();
}

void QTaskbarNotifier::MoveOneStep()
{
    switch (m_nState.load()) {
    case Rising: {
        const int remaining = m_nSkinHeight - m_nShownHeight;
        if (remaining <= 0) {
            m_nState.store(Shown);
            return;
        }
        // The last step is cut to fit: with height 101 and step 2, 100 goes to 101, and the next
        // message finds nothing remaining and sets Shown.
        m_nShownHeight = m_nStep > remaining ? m_nSkinHeight : m_nShownHeight + m_nStep;
        PlaceAtShownHeight();
        break;
    }
    case Sinking:
        if (m_nShownHeight <= 0) {
            m_nState.store(Hidden);
            hide();
            // Second permit of this notice: the thread may go on to the next one only after the
            // window is hidden.
            m_pThread->m_semThread.release();
            return;
        }
        m_nShownHeight = m_nShownHeight - m_nStep >= 0 ? m_nShownHeight - m_nStep : 0;
        PlaceAtShownHeight();
        break;
    default:
        break;
    }
}
