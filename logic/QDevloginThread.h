#pragma once

#include <QThread>

#include <atomic>

class QAutoRun;

// The one worker of the login queue: logs queued devices in, one after another.
class QDevloginThread : public QThread
{
public:
    explicit QDevloginThread(QAutoRun* autoRun);
    ~QDevloginThread() override;

protected:
    void run() override;

private:
    void RunLoop();

    QAutoRun* m_pAutoRun; // not owned
    std::atomic<bool> m_runEnded{false}; // released when run() returns, acquired by the destructor
};
