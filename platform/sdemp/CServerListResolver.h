#pragma once
// The servers a join names, turned into addresses without holding the worker up: an address is
// taken as it stands, host names are looked up one after another, and what was found when the
// time-out passes is all there is. The result comes on the worker, in the order of the list.

#include <functional>
#include <vector>

#include "platform/network/RtTimerWrapper.h"
#include "platform/sdemp/IServerNameLookup.h"
#include "platform/serverpdu/ServerAddr.h"

class CServerListResolver : public IServerNameLookupSink, public CRtTimerWrapperSink {
 public:
  using Done = std::function<void(ServerAddrList aAddresses)>;
  // Long enough for a resolver that asks twice with the system's own five-second wait.
  static constexpr long kTimeoutSeconds = 10;

  explicit CServerListResolver(IServerNameLookup& aLookup) : m_lookup(aLookup) {}
  ~CServerListResolver() override { Cancel(); }

  // An IPv4 or IPv6 address rather than a name.
  static bool IsAddress(const CRtString& aHost);
  // Each entry's host gives one entry per address, a name none when nothing answers for it in
  // time. aDone is called once unless Cancel comes first: before Start returns when nothing has
  // to be waited for.
  void Start(const ServerAddrList& aEntries, Done aDone);
  void Cancel();

  void OnNameLookedUp(std::vector<CRtString> aAddresses) override;
  void OnTimer(CRtTimerWrapper* aId) override;

 private:
  void LookUpNext();
  void Finish();

  IServerNameLookup& m_lookup;
  ServerAddrList m_entries;
  size_t m_next = 0;
  bool m_waiting = false;
  ServerAddrList m_found;
  Done m_done;
  CRtTimerWrapper m_timer;
};
