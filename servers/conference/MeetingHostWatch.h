#pragma once
// Who the meeting's host is, followed through the updates the conference takes, as the clients
// judge it: the participant "/MeetingMgr/Host" names, when the relay names as that record's writer
// the host, the host that handed the role on (until its own roster record no longer marks it
// host), or anyone while no host is in the roster. A participant is in the roster while its own
// record stands under "/roster/SEQID". Paths are read by their names as the clients read them.
// The same judge says who may name the holder of a role: the host, the application share's
// sponsor and the presenter are named by the host alone, or by anyone while no host is there.

#include <cstdint>
#include <set>
#include <string_view>

#include "platform/sdemp/SdempData.h"

class MeetingHostWatch {
 public:
  void OnUpdate(const SdempData& aUpdate);
  // Whether the writer speaks as the host.
  bool IsHost(uint16_t aWriter) const;
  // Whether the writer may name a role's holder: it speaks as the host, or no host is in the roster.
  bool MayNameRole(uint16_t aWriter) const;

  // Whether the path is of a role's node, or under one: "/MeetingMgr/Host", "/MeetingMgr/Presenter"
  // and "/MeetingMgr/ASSponsor", where the clients read a longer name as the same node.
  static bool IsRolePath(std::string_view aPath);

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
