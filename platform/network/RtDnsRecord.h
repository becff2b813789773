#pragma once
// One host-name lookup and its answer, shared by the resolver cache and its users.

#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtString.h"
#include "platform/network/RtTimeValue.h"

#include <netdb.h>

#include <atomic>
#include <cstdint>
#include <vector>

class CRtDnsRecord : public CRtReferenceControlT<CRtMutexThread> {
public:
    enum State { RSV_IDLE = 0, RSV_PROCESSING = 1, RSV_SUCCESS = 2, RSV_FAILED = 3 };

    explicit CRtDnsRecord(const CRtString& aHostName);

    // The IPv4 addresses (network order) of a successful lookup; empty in any other state.
    const std::vector<uint32_t>& begin() const;

    const CRtString& GetHostName() const { return m_strHostName; }
    const CRtString& GetOfficialName() const { return m_strOfficialName; }
    const std::vector<CRtString>& GetAliases() const { return m_Aliases; }
    State GetState() const { return m_State.load(); }

private:
    friend class CRtDnsManager;

    // Copies the system's answer; the copy is sized to it, so no answer is too large to keep.
    void CopyHostent(const hostent* aHostent);
    void ClearAnswer();

    CRtString m_strHostName;
    std::atomic<State> m_State{RSV_IDLE};
    CRtTimeValue m_tvResolve;
    CRtString m_strOfficialName;
    std::vector<CRtString> m_Aliases;
    int m_nAddrType = 0;
    int m_nAddrLength = 0;
    std::vector<uint32_t> m_Addresses;
};
