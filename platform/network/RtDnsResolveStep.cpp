/*
 * Wraps the resolver's request and withdrawal for one waiting connector. m_bResolving is set when
 * a lookup is pending, and Cancel asks the DNS manager to remove the observer only then.
 */
#include "platform/network/RtDnsResolveStep.h"

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtDnsManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"

RtResult CRtDnsResolveStep::Start(CRtInetAddr& aPeer, IRtObserver* aObserver) {
  std::vector<uint32_t> addresses;
  const RtResult rv = Start(aPeer.GetHostName(), aObserver, addresses);
  if (rv != RT_OK) return rv;
  if (addresses.empty()) return RT_ERROR_FAILURE;
  aPeer.SetIpAddr(addresses.front(), true);
  return RT_OK;
}

RtResult CRtDnsResolveStep::Start(const CRtString& aHostName, IRtObserver* aObserver,
                                  std::vector<uint32_t>& aAddresses) {
  CRtAutoPtr<CRtDnsRecord> record;
  RtResult rv = CRtDnsManager::Instance()->AsyncResolve(record, aHostName, aObserver, false, nullptr);
  if (rv == RT_ERROR_WOULD_BLOCK) {
    m_bResolving = true;
    return rv;
  }
  if (rv != RT_OK) return rv;
  // The cache answered while an earlier lookup was still awaited, so that notification is
  // withdrawn.
  if (m_bResolving) Cancel(aObserver);
  // Copied, because the record may go when this function returns.
  aAddresses = record->begin();
  return RT_OK;
}

void CRtDnsResolveStep::Cancel(IRtObserver* aObserver) {
  if (!m_bResolving) return;
  CRtDnsManager::Instance()->RemoveObserver(aObserver);
  m_bResolving = false;
}
