/*
 * Keeps the engine's calls in public lists, in call order, and answers them from fields the test
 * can set. A test fills in existing paths, the result of writes and the clock, lets the engine run
 * and then reads the lists. The callback given at registration is not kept, so nothing is reported
 * back through it.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/IAntDataTree.h"

// A data tree that keeps what the annotation engine writes, for tests that look at the updates.
class RecordingAntDataTree : public IAntDataTree {
 public:
  struct Update {
    uint8_t dataType;
    uint8_t action;
    uint8_t priority;
    std::string path;
    uint32_t paramDw;
    uint32_t paramDw2;
    std::string data;
  };

  int32_t Register(const char* aPath, sdemp_callback, void*) override {
    registered.push_back(aPath);
    return 0;
  }
  // 0 means that the path exists and 1 that it does not.
  int32_t CheckPath(const char* aPath) override { return existing.count(aPath) ? 0 : 1; }
  int32_t Modify(const sdemp_update_record& aUpdate) override {
    // The data is copied by its length, so zero bytes inside it are kept and the record outlives
    // the caller's buffer.
    updates.push_back({aUpdate.data_type, aUpdate.action, aUpdate.priority, aUpdate.path, aUpdate.param_dw,
                       aUpdate.param_dw2, std::string(aUpdate.param_bs.data ? aUpdate.param_bs.data : "", aUpdate.param_bs.len)});
    // The update is already in the list at this point, so a write answered with a failure is
    // recorded too.
    return modifyResult;
  }
  int32_t Subscribe(const char* aPath, bool aOn) override {
    // One list holds both directions, with a plus for switching on and a minus for switching off,
    // so their order can be checked.
    subscriptions.push_back(std::string(aOn ? "+" : "-") + aPath);
    return 0;
  }
  int32_t SendToPeer(const char* aPath, uint32_t, const sdemp_buffer& aBuffer) override {
    // Sent data shares the Update type, but just the path and the data are filled; the numbers are
    // 0.
    sent.push_back({0, 0, 0, aPath, 0, 0, std::string(aBuffer.data ? aBuffer.data : "", aBuffer.len)});
    return 0;
  }
  uint32_t ConferenceClock() override { return clock; }

  std::vector<std::string> registered;
  std::set<std::string> existing;
  std::vector<Update> updates;
  std::vector<std::string> subscriptions;
  std::vector<Update> sent;
  int32_t modifyResult = 0;
  uint32_t clock = 1000;
};
