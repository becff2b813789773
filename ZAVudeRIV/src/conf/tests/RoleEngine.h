#pragma once
// An engine whose own record, roles, synchronisation and follow state a test sets, and which
// records the own requests the kits make of it.
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"

class RoleEngine : public CTBConfBusiness {
 public:
  using CTBConfBusiness::StopAudio;

  CTBUserEx* GetMyUserInfo() override { return &me; }
  bool IsMeHost() override { return host; }
  bool IsMePresenter() override { return presenter; }
  uint32_t GetConfSynchr() override { return synchronised ? 1 : 0; }
  int GetFollowStatus() override { return following ? 1 : 0; }
  void SetFollowStatus(int follow) override {
    calls.push_back("SetFollowStatus " + std::to_string(follow));
    following = follow != 0;
  }
  int HandUp() override { return record("HandUp"); }
  int HandDown() override { return record("HandDown"); }
  int ReqAudio() override { return record("ReqAudio"); }
  int StopAudio() override { return record("StopAudio"); }

  int record(std::string call) {
    calls.push_back(std::move(call));
    return 0;
  }

  CTBUserEx me;
  bool host = false;
  bool presenter = false;
  bool synchronised = false;
  bool following = false;
  std::vector<std::string> calls;
};
