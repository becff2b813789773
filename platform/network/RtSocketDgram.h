#pragma once
// A UDP socket, always bound.

#include "platform/network/RtSocketBase.h"

#include <sys/uio.h>

class CRtSocketDgram : public CRtSocketBase {
public:
    CRtSocketDgram() = default;
    ~CRtSocketDgram() = default;

    // Opens in the local address's family and binds to it.
    int Open(const CRtInetAddr& aLocal);
    ssize_t RecvFrom(char* aBuf, size_t aLen, CRtInetAddr& aFrom, int aFlag = 0) const;
    ssize_t SendVTo(const iovec aIov[], int aCount, const CRtInetAddr& aTo) const;
};
