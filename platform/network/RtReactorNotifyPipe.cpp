/*
 * Lets other threads wake the reactor's loop through a socket pair whose read end is registered
 * with the reactor as an ordinary handler. Notify writes one fixed-size message; the loop sees the
 * read end ready and calls OnInput, which passes the descriptor and mask to ProcessHandleEvent on
 * the loop thread. Open and Close belong to the loop thread, as they register and unregister the
 * pipe.
 */
#include "platform/network/RtReactorNotifyPipe.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtReactorInterface.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <cerrno>

CRtReactorNotifyPipe::~CRtReactorNotifyPipe()
{
    Close();
}

RtResult CRtReactorNotifyPipe::Open(CRtReactorImp* aReactor)
{
    RT_ASSERTE(!m_pReactor);
    RT_ASSERTE_RETURN(aReactor, RT_ERROR_INVALID_ARG);
    m_pReactor = aReactor;

    RtResult rv = RT_OK;
    {
        CRtMutexGuardT<CRtMutexThread> guard(m_HandlesMutex);
        rv = m_PipeNotify.Open(65535);
    }
    if (rv == RT_OK) {
        // A non-blocking read end keeps recv from stalling the loop when no data is there.
        const int flags = fcntl(m_PipeNotify.GetReadHandle(), F_GETFL);
        if (flags == -1 || fcntl(m_PipeNotify.GetReadHandle(), F_SETFL, flags | O_NONBLOCK) == -1) {
            RT_LOG_ERROR("CRtReactorNotifyPipe::Open, Enable(NON_BLOCK) failed! err=" << errno);
            rv = RT_ERROR_NETWORK_SOCKET_ERROR;
        }
    }
    if (rv == RT_OK)
        rv = m_pReactor->RegisterHandler(this, READ_MASK);
    if (rv != RT_OK) {
        Close();
        return rv;
    }
    RT_LOG_DEBUG("CRtReactorNotifyPipe::Open, read_fd=" << m_PipeNotify.GetReadHandle()
                                                        << " write_fd=" << m_PipeNotify.GetWriteHandle()
                                                        << " this=" << static_cast<void*>(this));
    return RT_OK;
}

RtResult CRtReactorNotifyPipe::Close()
{
    if (m_pReactor) {
        // Unregistering comes first, as the reactor finds the entry by GetHandle, which gives
        // RT_INVALID_HANDLE once the pipe is closed.
        m_pReactor->RemoveHandler(this, READ_MASK);
        m_pReactor = nullptr;
    }
    CRtMutexGuardT<CRtMutexThread> guard(m_HandlesMutex);
    return m_PipeNotify.Close();
}

RtResult CRtReactorNotifyPipe::Notify(IRtEventHandler* aEh, IRtEventHandler::MASK aMask)
{
    CRtMutexGuardT<CRtMutexThread> guard(m_HandlesMutex);
    if (m_PipeNotify.GetWriteHandle() == RT_INVALID_HANDLE) {
        RT_LOG_WARN("CRtReactorNotifyPipe::Notify, WriteHandle INVALID.");
        return RT_ERROR_NOT_INITIALIZED;
    }
    // The descriptor travels, not the handler pointer, so a handler deleted before the message is
    // read is not touched. RT_INVALID_HANDLE stays in place to mean the event queue.
    RT_HANDLE fd = RT_INVALID_HANDLE;
    if (aEh) {
        fd = aEh->GetHandle();
        RT_ASSERTE(fd != RT_INVALID_HANDLE);
    }
    CBuffer message{fd, 0, aMask};
    const ssize_t sent = ::send(m_PipeNotify.GetWriteHandle(), &message, sizeof(message), MSG_NOSIGNAL);
    if (sent < ssize_t(sizeof(message))) {
        RT_LOG_ERROR("CRtReactorNotifyPipe::Notify, nSend=" << int64_t(sent) << " fd="
                                                            << m_PipeNotify.GetWriteHandle() << " err=" << errno);
        return RT_ERROR_OUT_OF_MEMORY;
    }
    return RT_OK;
}

// Reads one message per call; select reports the read end again while more are waiting. The answer
// is always 0, since a failure value would make the reactor unbind the pipe and lose its wake-ups.
int CRtReactorNotifyPipe::OnInput(RT_HANDLE aFd)
{
    RT_ASSERTE(aFd == m_PipeNotify.GetReadHandle());
    CBuffer message{};
    const ssize_t received = ::recv(m_PipeNotify.GetReadHandle(), &message, sizeof(message), 0);
    if (received < ssize_t(sizeof(message))) {
        RT_LOG_ERROR("CRtReactorNotifyPipe::OnInput, nRecv=" << int64_t(received) << " fd="
                                                             << m_PipeNotify.GetReadHandle() << " err=" << errno);
        return 0;
    }
    if (message.m_Fd == m_PipeNotify.GetReadHandle())
        return 0;
    RT_ASSERTE_RETURN(m_pReactor, 0);
    m_pReactor->ProcessHandleEvent(message.m_Fd, message.m_Mask, RT_OK, true);
    return 0;
}
