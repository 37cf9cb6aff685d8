/*
 * Signals cancellation through an eventfd whose counter is raised but never read back, so it stays
 * readable.
 */
#include "QLoginCancel.h"

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

QLoginCancel::QLoginCancel()
    : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

QLoginCancel::~QLoginCancel()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void QLoginCancel::Cancel()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
}

bool QLoginCancel::IsCancelled() const
{
    // The zero timeout makes this a check that never waits.
    pollfd readable = {m_fd, POLLIN, 0};
    return ::poll(&readable, 1, 0) > 0;
}
