/*
 * Owns one socket descriptor and passes its operations to the system calls. Open, the failure path
 * of BindOrClose and the destructor all go through Close, which resets the handle, so a descriptor
 * is closed once and the object can be opened again.
 */
#include "platform/network/RtSocketBase.h"

#include "platform/network/RtErrnoGuard.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

void RT_IPC_SAP::SetHandle(RT_HANDLE aNew)
{
    // One valid descriptor must not replace another, as the old one would leak. Setting
    // RT_INVALID_HANDLE gives the descriptor up, and closing it is then the caller's job.
    RT_ASSERTE(m_Handle == RT_INVALID_HANDLE || aNew == RT_INVALID_HANDLE);
    m_Handle = aNew;
}

int RT_IPC_SAP::Enable(int aValue) const
{
    if (aValue != NON_BLOCK) {
        CRtErrnoGuard keepErrno;
        RT_LOG_ERROR("RT_IPC_SAP::Enable, aValue=" << aValue);
        return -1;
    }
    // The current flags are read first so that adding O_NONBLOCK keeps the others.
    const int flags = ::fcntl(m_Handle, F_GETFL);
    if (flags == -1 || ::fcntl(m_Handle, F_SETFL, flags | O_NONBLOCK) == -1)
        return -1;
    return 0;
}

int RT_IPC_SAP::Control(int aCommand, void* aArgument) const
{
    return ::ioctl(m_Handle, aCommand, aArgument);
}

CRtSocketBase::~CRtSocketBase()
{
    Close();
}

int CRtSocketBase::Open(int aFamily, int aType, int aProtocol, bool aReuseAddr)
{
    Close();
    // SOCK_CLOEXEC keeps the descriptor from being inherited by a program started with exec.
    m_Handle = ::socket(aFamily, aType | SOCK_CLOEXEC, aProtocol);
    if (m_Handle != RT_INVALID_HANDLE) {
        if (aFamily == AF_UNIX || !aReuseAddr)
            return 0;
        const int on = 1;
        if (SetOption(SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) == 0)
            return 0;
    }
    // Reached when socket() or the option failed. Close may change errno, so the first error is
    // put back for the caller.
    const int savedErrno = errno;
    Close();
    errno = savedErrno;
    return -1;
}

int CRtSocketBase::Close()
{
    if (m_Handle == RT_INVALID_HANDLE)
        return 0;
    const int rv = ::close(m_Handle);
    // The handle is dropped even if close() failed: the number may soon belong to another file,
    // and a second close would hit that one.
    m_Handle = RT_INVALID_HANDLE;
    return rv;
}

int CRtSocketBase::SetOption(int aLevel, int aOption, const void* aOptval, socklen_t aOptlen) const
{
    return ::setsockopt(m_Handle, aLevel, aOption, aOptval, aOptlen);
}

int CRtSocketBase::GetOption(int aLevel, int aOption, void* aOptval, socklen_t* aOptlen) const
{
    return ::getsockopt(m_Handle, aLevel, aOption, aOptval, aOptlen);
}

int CRtSocketBase::GetLocalAddr(CRtInetAddr& aLocal) const
{
    // The length of an IPv6 address also covers IPv4; a longer address would be cut to it. On
    // failure aLocal stays as it was.
    socklen_t length = sizeof(sockaddr_in6);
    sockaddr_storage storage{};
    const int rv = ::getsockname(m_Handle, reinterpret_cast<sockaddr*>(&storage), &length);
    if (rv == 0)
        aLocal.SetSockAddr(reinterpret_cast<const sockaddr*>(&storage));
    return rv;
}

int CRtSocketBase::BindOrClose(const CRtInetAddr& aLocal)
{
    if (::bind(m_Handle, aLocal.GetPtr(), aLocal.GetSize()) == 0)
        return 0;
    const int savedErrno = errno;
    Close();
    errno = savedErrno;
    return -1;
}
