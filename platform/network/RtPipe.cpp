/*
 * Opens and closes a pair of connected local sockets used in one direction, from m_Handles[1] to
 * m_Handles[0].
 */
#include "platform/network/RtPipe.h"

#include "platform/network/RtLog.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

CRtPipe::~CRtPipe()
{
    Close();
}

RtResult CRtPipe::Open(uint32_t aSize)
{
    RT_ASSERTE(m_Handles[0] == RT_INVALID_HANDLE && m_Handles[1] == RT_INVALID_HANDLE);
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_Handles) == -1) {
        RT_LOG_ERROR("CRtPipe::Open, socketpair() failed! err=" << errno << " this=" << static_cast<void*>(this));
        return -1;
    }
    // The size is capped before the cast to int: 100000 becomes 65535. It sets the receive buffer
    // of the read end and the send buffer of the write end.
    const int size = int(aSize > 65535 ? 65535 : aSize);
    if (setsockopt(m_Handles[0], SOL_SOCKET, SO_RCVBUF, &size, sizeof(size)) == -1) {
        RT_LOG_ERROR("CRtPipe::Open, setsockopt(0) failde! err=" << errno << " this=" << static_cast<void*>(this));
        Close();
        return RT_ERROR_NOT_AVAILABLE;
    }
    if (setsockopt(m_Handles[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof(size)) == -1) {
        RT_LOG_ERROR("CRtPipe::Open, setsockopt(1) failde! err=" << errno << " this=" << static_cast<void*>(this));
        Close();
        return RT_ERROR_NOT_AVAILABLE;
    }
    return RT_OK;
}

RtResult CRtPipe::Close()
{
    RtResult rv = RT_OK;
    for (RT_HANDLE& handle : m_Handles) {
        if (handle != RT_INVALID_HANDLE) {
            if (::close(handle) == -1)
                rv = RT_ERROR_NETWORK_SOCKET_ERROR;
            // Reset even when close fails, so that a second Close, such as the destructor's,
            // cannot hit a number that now belongs to another file.
            handle = RT_INVALID_HANDLE;
        }
    }
    return rv;
}
