#pragma once

#include "QVisibleEndThread.h"

class QAutoRun;

// The login queue's scheduler: starts the reachability tests and the SDK logins, and hands the queries
// of the logins the devices accepted to the pool.
class QDevloginThread : public QVisibleEndThread
{
public:
    explicit QDevloginThread(QAutoRun* autoRun);

protected:
    void Work() override;

private:
    QAutoRun* m_pAutoRun; // not owned
};
