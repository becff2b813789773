#pragma once
// Who the meeting's host is, followed through the updates the conference takes, as the clients
// judge it: the participant "/MeetingMgr/Host" names, when the relay names as that record's writer
// the host, the host that handed the role on (until its own roster record no longer marks it
// host), or anyone while no host is in the roster. A participant is in the roster while its own
// record stands under "/roster/SEQID". Paths are read by their names as the clients read them.

#include <cstdint>
#include <set>

#include "platform/sdemp/SdempData.h"

class MeetingHostWatch {
 public:
  void OnUpdate(const SdempData& aUpdate);
  // Whether the writer speaks as the host.
  bool IsHost(uint16_t aWriter) const;

  // The user id of the update's writer as the relay names it; 0 when it names none.
  static uint16_t WriterOf(const SdempData& aUpdate);

 private:
  void OnRosterRecord(const SdempData& aUpdate, uint16_t aUid, uint16_t aWriter);
  void OnHostRecord(const SdempData& aUpdate, uint16_t aWriter);
  bool HasReachableHost() const { return m_host != 0 && m_roster.count(m_host) != 0; }

  std::set<uint16_t> m_roster;
  uint16_t m_host = 0;
  // The host before, who handed the role on and has not yet said that it knows.
  uint16_t m_grantor = 0;
};
