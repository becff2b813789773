/*
 * Holds the answer of one lookup as its own copy, since the system's hostent points into a buffer
 * that is soon freed. CRtDnsManager fills the record while its state is processing and sets
 * success last, and begin() hands out the addresses only in that state.
 */
#include "platform/network/RtDnsRecord.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtMonotonicClock.h"

#include <cstring>

CRtDnsRecord::CRtDnsRecord(const CRtString& aHostName)
    : m_strHostName(aHostName), m_tvResolve(CRtMonotonicClock::Now())
{
    RT_ASSERTE(!m_strHostName.empty());
}

const std::vector<uint32_t>& CRtDnsRecord::begin() const
{
    static const std::vector<uint32_t> s_none;
    RT_ASSERTE_RETURN(m_State.load() == RSV_SUCCESS, s_none);
    RT_ASSERTE(m_nAddrLength == 4);
    return m_Addresses;
}

void CRtDnsRecord::ClearAnswer()
{
    m_strOfficialName.clear();
    m_Aliases.clear();
    m_nAddrType = 0;
    m_nAddrLength = 0;
    m_Addresses.clear();
}

void CRtDnsRecord::CopyHostent(const hostent* aHostent)
{
    RT_ASSERTE_RETURN_VOID(aHostent);
    ClearAnswer();
    m_strOfficialName = aHostent->h_name ? aHostent->h_name : "";
    for (char** alias = aHostent->h_aliases; alias && *alias; ++alias)
        m_Aliases.emplace_back(*alias);
    m_nAddrType = aHostent->h_addrtype;
    m_nAddrLength = aHostent->h_length;
    RT_ASSERTE_RETURN_VOID(aHostent->h_length == 4);
    for (char** address = aHostent->h_addr_list; address && *address; ++address) {
        uint32_t value = 0;
        // The bytes are copied as they lie, so the value keeps network order and the source needs
        // no alignment. The length check above ensures that four bytes are there.
        std::memcpy(&value, *address, sizeof(value));
        m_Addresses.push_back(value);
    }
}
