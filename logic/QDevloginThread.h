#pragma once

#include <QThread>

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
    QAutoRun* m_pAutoRun; // not owned
};
