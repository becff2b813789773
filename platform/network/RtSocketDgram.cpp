/*
 * Sends and receives datagrams on a socket that Open creates in the local address's family and
 * binds, leaving no descriptor if either step fails. A send gathers several buffers into one
 * datagram, and a receive reports the sender.
 */
#include "platform/network/RtSocketDgram.h"

#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"

int CRtSocketDgram::Open(const CRtInetAddr& aLocal)
{
    if (CRtSocketBase::Open(aLocal.GetType(), SOCK_DGRAM, 0, false) == -1)
        return -1;
    return BindOrClose(aLocal);
}

ssize_t CRtSocketDgram::RecvFrom(char* aBuf, size_t aLen, CRtInetAddr& aFrom, int aFlag) const
{
    sockaddr_storage storage{};
    socklen_t length = sizeof(storage);
    const ssize_t rv = ::recvfrom(m_Handle, aBuf, aLen, aFlag, reinterpret_cast<sockaddr*>(&storage), &length);
    // An empty datagram returns 0 and still has a sender, so aFrom is left alone only on an error.
    if (rv >= 0)
        aFrom.SetSockAddr(reinterpret_cast<const sockaddr*>(&storage));
    return rv;
}

ssize_t CRtSocketDgram::SendVTo(const iovec aIov[], int aCount, const CRtInetAddr& aTo) const
{
    RT_ASSERTE(aIov);
    msghdr message{};
    message.msg_name = const_cast<sockaddr*>(aTo.GetPtr());
    message.msg_namelen = aTo.GetSize();
    message.msg_iov = const_cast<iovec*>(aIov);
    message.msg_iovlen = size_t(aCount);
    return ::sendmsg(m_Handle, &message, MSG_NOSIGNAL);
}
