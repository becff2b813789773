#pragma once
// What the writer rules ask of the meeting about a participant: its roles, its rights and whether
// it is the media gateway, as the engine that judges an update knows them. An engine answers only
// what its families ask; the rest stays false or 0.

#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "platform/sdemp/sdemp.h"

class ITbMeetingRoles {
 public:
  virtual ~ITbMeetingRoles() = default;

  virtual bool IsHost(TBUserID aUid) { return false; }
  // Whether the meeting has a host in its roster: while it has none, anyone may take the role.
  virtual bool HasReachableHost() { return true; }
  // The meeting runs without a host: anyone changes its controls.
  virtual bool IsRunWithoutHost() { return false; }
  // The host before the present one, who handed it the role and has not told yet that it knows it
  // lost it: what it wrote meanwhile it wrote as the host (a primary video answering the presenter it
  // set, a record standing on the tree when this client joined).
  virtual bool HandedOverTheHostRole(TBUserID aUid) { return false; }
  virtual bool IsPresenter(TBUserID aUid) { return false; }
  // The assistant bit of the participant's own roster record.
  virtual bool IsAssistant(TBUserID aUid) { return false; }
  virtual bool MayAnnotate(TBUserID aUid) { return false; }
  // A participant of the roster, which the media gateway is not.
  virtual bool IsParticipant(TBUserID aUid) { return false; }
  // The media gateway the meeting announced; 0 while none is known.
  virtual TBUserID GatewayUid() { return 0; }
  // The sharer of the application share an update speaks of: the one its record names, else the
  // one of the share shown now; 0 for none.
  virtual TBUserID AppShareSharer(const sdemp_update_record& aUpdate) { return 0; }
};
