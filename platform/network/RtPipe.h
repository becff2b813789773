#pragma once
// A local stream socket pair: [0] the read end, [1] the write end.

#include "platform/network/RtDefines.h"

#include <cstdint>

class CRtPipe {
public:
    CRtPipe() = default;
    ~CRtPipe();
    CRtPipe(const CRtPipe&) = delete;
    CRtPipe& operator=(const CRtPipe&) = delete;

    RtResult Open(uint32_t aSize);
    RtResult Close();
    RT_HANDLE GetReadHandle() const { return m_Handles[0]; }
    RT_HANDLE GetWriteHandle() const { return m_Handles[1]; }

private:
    RT_HANDLE m_Handles[2] = {RT_INVALID_HANDLE, RT_INVALID_HANDLE};
};
