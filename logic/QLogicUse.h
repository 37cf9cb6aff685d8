#pragma once

class QZorvLogic;

// A counted use of the running logic by a thread that does not own it (the login queue's threads). The
// logic publishes itself when it is built; its destructor withdraws it first and waits until every use
// taken before has ended, so such a thread never reaches a logic being destroyed. A use taken once the
// logic was withdrawn holds none.
class QLogicUse
{
public:
    QLogicUse();
    ~QLogicUse();
    QLogicUse(const QLogicUse&) = delete;
    QLogicUse& operator=(const QLogicUse&) = delete;

    QZorvLogic* Logic() const { return m_logic; }

    // The logic's constructor and destructor; Withdraw returns once no use of logic is held.
    static void Publish(QZorvLogic* logic);
    static void Withdraw(QZorvLogic* logic);
    // Uses held now (tests wait on it).
    static int HeldCount();

private:
    QZorvLogic* m_logic;
};
