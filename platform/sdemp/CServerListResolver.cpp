/*
 * Walks the entry list with m_next: addresses go straight to m_found, and at a name the walk stops
 * until OnNameLookedUp adds the answers and resumes it. The end of the list and the time-out both
 * lead to Finish, which hands over m_found. m_waiting is true only while an answer is awaited.
 */
#include "platform/sdemp/CServerListResolver.h"

#include <netinet/in.h>

#include "platform/network/RtInetText.h"
#include "platform/network/RtLog.h"

bool CServerListResolver::IsAddress(const CRtString& aHost) {
  in6_addr address{};
  return RtInetPton(AF_INET, aHost.c_str(), &address) == 1 || RtInetPton(AF_INET6, aHost.c_str(), &address) == 1;
}

void CServerListResolver::Start(const ServerAddrList& aEntries, Done aDone) {
  // A run still going is dropped and its callback is not called.
  Cancel();
  m_entries = aEntries;
  m_next = 0;
  m_found.clear();
  m_done = std::move(aDone);
  m_timer.Schedule(this, CRtTimeValue(kTimeoutSeconds, 0), 1);
  LookUpNext();
}

void CServerListResolver::Cancel() {
  m_timer.Cancel();
  if (m_waiting) m_lookup.Cancel(this);
  m_waiting = false;
  m_done = nullptr;
}

void CServerListResolver::LookUpNext() {
  for (; m_next < m_entries.size(); ++m_next) {
    if (IsAddress(m_entries[m_next].strIP)) {
      m_found.push_back(m_entries[m_next]);
      continue;
    }
    m_waiting = true;
    // The answer may come before this returns, and go on with the next entry from there.
    m_lookup.LookUp(m_entries[m_next].strIP, this);
    return;
  }
  Finish();
}

void CServerListResolver::OnNameLookedUp(std::vector<CRtString> aAddresses) {
  if (!m_waiting) return;
  m_waiting = false;
  // m_next still points at the name that was asked for; three addresses give three entries with
  // its port and type.
  const ServerAddr& entry = m_entries[m_next];
  if (aAddresses.empty()) RT_LOG_WARN("[Sdemp]" << "CServerListResolver, no address for " << entry.strIP);
  for (const CRtString& address : aAddresses) m_found.push_back(ServerAddr{address, entry.nPort, entry.nType});
  ++m_next;
  LookUpNext();
}

void CServerListResolver::OnTimer(CRtTimerWrapper*) {
  RT_LOG_WARN("[Sdemp]" << "CServerListResolver, time-out, " << static_cast<uint64_t>(m_entries.size() - m_next)
                        << " servers not looked up, the first " << (m_next < m_entries.size() ? m_entries[m_next].strIP : ""));
  if (m_waiting) m_lookup.Cancel(this);
  m_waiting = false;
  Finish();
}

void CServerListResolver::Finish() {
  m_timer.Cancel();
  // Moved out first, so that a Start or Cancel from within the callback does not replace the
  // function while it runs.
  Done done = std::move(m_done);
  m_done = nullptr;
  if (done) done(std::move(m_found));
}
