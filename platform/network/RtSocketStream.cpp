/*
 * Opens TCP sockets and moves bytes over them, with the results of the system calls passed
 * straight back. The three Open variants differ in where the address family comes from, and only
 * the one given a local address also binds.
 */
#include "platform/network/RtSocketStream.h"

#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"

int CRtSocketStream::Open(bool aReuseAddr)
{
    return CRtSocketBase::Open(AF_INET, SOCK_STREAM, 0, aReuseAddr);
}

int CRtSocketStream::Open(int aFamily, bool aReuseAddr)
{
    return CRtSocketBase::Open(aFamily, SOCK_STREAM, 0, aReuseAddr) == 0 ? 0 : -1;
}

int CRtSocketStream::Open(bool aReuseAddr, const CRtInetAddr& aLocal)
{
    if (CRtSocketBase::Open(aLocal.GetType(), SOCK_STREAM, 0, aReuseAddr) == -1)
        return -1;
    return BindOrClose(aLocal);
}

int CRtSocketStream::GetRemoteAddr(CRtInetAddr& aRemote) const
{
    socklen_t length = sizeof(sockaddr_in6);
    sockaddr_storage storage{};
    // Fails while the socket is not connected, and aRemote then keeps its value.
    const int rv = ::getpeername(m_Handle, reinterpret_cast<sockaddr*>(&storage), &length);
    if (rv == 0)
        aRemote.SetSockAddr(reinterpret_cast<const sockaddr*>(&storage));
    return rv;
}

ssize_t CRtSocketStream::Recv(char* aBuf, size_t aLen, int aFlag) const
{
    RT_ASSERTE(aBuf);
    // A result of 0 for a non-empty buffer means the peer has ended its sending side.
    return ::recv(m_Handle, aBuf, aLen, aFlag);
}

ssize_t CRtSocketStream::SendV(const iovec aIov[], int aCount) const
{
    RT_ASSERTE(aIov);
    msghdr message{};
    message.msg_iov = const_cast<iovec*>(aIov);
    message.msg_iovlen = size_t(aCount);
    // The result may be less than the buffers' total; the caller has to send the rest itself.
    return ::sendmsg(m_Handle, &message, MSG_NOSIGNAL);
}
