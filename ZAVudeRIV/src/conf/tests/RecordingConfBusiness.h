/*
 * Requests, answers and events take separate paths here. Overrides that ask the engine to act
 * append a line to `calls` through record(), and a test reads and empties them with Take().
 * Getters write no line and answer from public fields the test sets directly. Events run the other
 * way: the test puts functions in `queued`, and HeartBeat calls them with the current sink, so a
 * sink must be set before a beat that has something queued.
 */
#pragma once
// A conference engine that records, as text, each call the conference context makes of it, and
// answers from what the test sets: the local user's role, the roster, the data exchange's
// options. Its heartbeat delivers the events a test queued, as the engine's data checks do.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"

class RecordingConfBusiness : public CTBConfBusiness {
 public:
  using CTBConfBusiness::SendMsgToPeer;
  using CTBConfBusiness::SetPresenter;

  int Init(int bInit, int bMultiVideo, int nClientType, int bHasHost) override {
    return record("Init " + std::to_string(bInit) + " " + std::to_string(bMultiVideo) + " " +
                  std::to_string(nClientType) + " " + std::to_string(bHasHost));
  }
  int UnInit() override { return record("UnInit"); }
  int Terminate() override { return record("Terminate"); }
  // The call is passed on to the base as well as recorded, because HeartBeat later fetches the
  // sink through GetSink().
  void SetSink(ITbConfBusinessSink* aSink) override {
    record(aSink ? "SetSink" : "SetSink null");
    CTBConfBusiness::SetSink(aSink);
  }
  // Only whether the handler was null is recorded; the pointer is not kept, so nothing is
  // delivered to it from here.
  void SetMobileMediaEvHandler(ITbConfMobileMediaEvHandler* aHandler) override {
    record(aHandler ? "SetMobileMediaEvHandler" : "SetMobileMediaEvHandler null");
  }
  void SetEduEvHandler(ITbConfEduEvHandler* aHandler) override {
    record(aHandler ? "SetEduEvHandler" : "SetEduEvHandler null");
  }
  int SetMobileAudioKind(uint32_t aKind) override { return record("SetMobileAudioKind " + std::to_string(aKind)); }
  // Returns `joinHandle` instead of record()'s 0, so a test can choose the handle the caller sees.
  // The JSON text must not be null, as it is appended to a string.
  uint32_t JoinMeetingWithConfig(int aClientType, const char* aJson) override {
    record("JoinMeetingWithConfig " + std::to_string(aClientType) + " " + aJson);
    return joinHandle;
  }
  int SetAudioDevice(int aPresent) override { return record("SetAudioDevice " + std::to_string(aPresent)); }
  int SetSpeakerDevice(int aPresent) override { return record("SetSpeakerDevice " + std::to_string(aPresent)); }
  int SetVideoDevice(int aInsert, int32_t aChannel, uint8_t aDevType) override {
    return record("SetVideoDevice " + std::to_string(aInsert) + " " + std::to_string(aChannel) + " " +
                  std::to_string(aDevType));
  }
  int Register() override { return record("Register"); }
  int Leave(int bCloseConference) override { return record("Leave " + std::to_string(bCloseConference)); }
  int OnReJoinMeeting() override { return record("OnReJoinMeeting"); }
  void HeartBeat() override {
    record("HeartBeat");
    // The list is emptied before its events run. An event that queues another therefore does not
    // disturb this loop, and the new one waits for the next beat.
    for (auto& event : std::exchange(queued, {})) event(*GetSink());
  }
  int CheckConfData() override { return record("CheckConfData"); }
  int HandDown() override { return record("HandDown"); }
  int SubscribeUserVideo(uint16_t aUid, int32_t aChannel, uint8_t aDevType) override {
    return record("SubscribeUserVideo " + std::to_string(aUid) + " " + std::to_string(aChannel) + " " +
                  std::to_string(aDevType));
  }

  TBUserID GetMyUid() override { return myUid; }
  const char* GetMyName() override { return myName.c_str(); }
  uint32_t GetMyStatus() override { return myStatus; }
  CTBUserEx* GetMyUserInfo() override { return &me; }
  bool IsMeHost() override { return host; }
  bool IsMePresenter() override { return presenter; }
  bool IsFollowing() override { return following; }
  // Looks up without inserting, so an unknown uid gives null and leaves the roster as it was. The
  // pointer stays valid while other users are added, since map nodes do not move.
  CTBUserEx* GetUserByUid(int aUid) override {
    const auto found = users.find(aUid);
    return found == users.end() ? nullptr : &found->second;
  }
  const TBGlobalOption* GetGlobalOption() override { return &global; }
  // An option the test never set is answered with 0, and the call still reports success; the
  // lookup also inserts that zero entry into `options`.
  int GetSdempOption(int aOption, uint32_t* aOut, uint32_t) override {
    *aOut = options[aOption];
    return 0;
  }
  const char* GetLogWsdl() override { return "log.example/ws?wsdl"; }
  const char* GetRoomListUrl() override { return "rooms.example/list"; }

  int ChangeHost(CTBUserEx* aUser, int bPassPresenter) override {
    return record("ChangeHost " + std::to_string(aUser->uid) + " " + std::to_string(bPassPresenter));
  }
  int SetPresenter(CTBUserEx* aUser) override { return record("SetPresenter " + std::to_string(aUser->uid)); }
  // The three parameters are written without separators, so 1, 0, 2 reads "102", and the text
  // shows only as present or not. The target is dereferenced and must not be null.
  int SendMsgToPeer(int32_t aMsg, CTBUserEx* aTarget, int32_t aParam1, int32_t aParam2, int32_t aParam3,
                    const char* aText) override {
    return record("SendMsgToPeer " + std::to_string(aMsg) + " " + std::to_string(aTarget->uid) + " " +
                  std::to_string(aParam1) + std::to_string(aParam2) + std::to_string(aParam3) +
                  (aText ? " text" : ""));
  }
  int SendModifyGlobalPermission(uint32_t aRemove, uint32_t aAdd, int bApplyToAll) override {
    return record("SendModifyGlobalPermission " + std::to_string(aRemove) + " " + std::to_string(aAdd) + " " +
                  std::to_string(bApplyToAll));
  }

  int record(std::string aCall) {
    calls.push_back(std::move(aCall));
    return 0;
  }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  // Adding a uid that exists returns the same record with its permission overwritten, to 0 if none
  // is given; its other fields stay. The reference remains valid when more users are added.
  CTBUserEx& AddUser(uint16_t aUid, uint32_t aPermission = 0) {
    CTBUserEx& user = users[aUid];
    user.SetUid(aUid);
    user.permission = aPermission;
    return user;
  }

  std::vector<std::string> calls;
  std::vector<std::function<void(ITbConfBusinessSink&)>> queued;
  uint32_t joinHandle = 77;
  // `myUid`, `me` and the role flags are independent: changing one does not update the others, so
  // a test sets each one its code path reads.
  TBUserID myUid = 5;
  std::string myName = "me";
  uint32_t myStatus = 0;
  CTBUserEx me;
  bool host = false;
  bool presenter = false;
  bool following = false;
  std::map<int, CTBUserEx> users;
  TBGlobalOption global;
  std::map<int, uint32_t> options;
};
