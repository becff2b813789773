#pragma once
// A TCP socket.

#include "platform/network/RtSocketBase.h"

#include <sys/uio.h>

class CRtSocketStream : public CRtSocketBase {
public:
    CRtSocketStream() = default;
    ~CRtSocketStream() = default;

    int Open(bool aReuseAddr);
    int Open(int aFamily, bool aReuseAddr);
    // Opens in the local address's family and binds to it.
    int Open(bool aReuseAddr, const CRtInetAddr& aLocal);
    int GetRemoteAddr(CRtInetAddr& aRemote) const;
    // -1 with EAGAIN when nothing is there to read.
    ssize_t Recv(char* aBuf, size_t aLen, int aFlag = 0) const;
    // Never raises SIGPIPE: a reset peer shows as -1 with EPIPE.
    ssize_t SendV(const iovec aIov[], int aCount) const;
};
