#pragma once

// A one-way stop signal for logins in progress: a flag, and a descriptor that turns readable and stays so
// (what a poll or a cancellable SDK login watches).
class QLoginCancel
{
public:
    QLoginCancel();
    ~QLoginCancel();
    QLoginCancel(const QLoginCancel&) = delete;
    QLoginCancel& operator=(const QLoginCancel&) = delete;

    void Cancel();
    bool IsCancelled() const;
    int Fd() const { return m_fd; }

private:
    int m_fd; // eventfd, never read
};
