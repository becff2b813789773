#pragma once
// Thin wrappers over BSD sockets. Failures are reported the way the system calls report them.

#include "platform/network/RtDefines.h"

#include <sys/socket.h>
#include <sys/types.h>

class CRtInetAddr;

// Owner of one descriptor.
class RT_IPC_SAP {
public:
    enum { NON_BLOCK = 0 };

    RT_HANDLE GetHandle() const { return m_Handle; }
    // Replaces the descriptor without closing the old one.
    void SetHandle(RT_HANDLE aNew);
    // Only NON_BLOCK is supported: 0, or -1 with errno.
    int Enable(int aValue) const;
    int Control(int aCommand, void* aArgument) const;

protected:
    RT_IPC_SAP() = default;
    ~RT_IPC_SAP() = default;

    RT_HANDLE m_Handle = RT_INVALID_HANDLE;
};

class CRtSocketBase : public RT_IPC_SAP {
public:
    CRtSocketBase(const CRtSocketBase&) = delete;
    CRtSocketBase& operator=(const CRtSocketBase&) = delete;

    // Closes a held descriptor first; -1 with errno on failure, leaving no descriptor behind.
    int Open(int aFamily, int aType, int aProtocol, bool aReuseAddr);
    int Close();
    int SetOption(int aLevel, int aOption, const void* aOptval, socklen_t aOptlen) const;
    int GetOption(int aLevel, int aOption, void* aOptval, socklen_t* aOptlen) const;
    int GetLocalAddr(CRtInetAddr& aLocal) const;

protected:
    CRtSocketBase() = default;
    ~CRtSocketBase();
    // Binds to the address; on failure closes the descriptor, keeping errno.
    int BindOrClose(const CRtInetAddr& aLocal);
};
