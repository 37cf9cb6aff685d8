#pragma once

#include <QThread>

#include <atomic>

class QAutoRun;

// The login queue's scheduler: starts the reachability tests and hands the logins to the pool.
class QDevloginThread : public QThread
{
public:
    explicit QDevloginThread(QAutoRun* autoRun);
    ~QDevloginThread() override;

protected:
    void run() override;

private:
    QAutoRun* m_pAutoRun; // not owned
    std::atomic<bool> m_runEnded{false}; // released when run() returns, acquired by the destructor
};
