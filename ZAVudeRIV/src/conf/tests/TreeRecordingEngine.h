#pragma once
// A business object whose meeting tree is a set of paths in memory: what it writes is recorded and
// changes the set, and the control messages it sends are recorded instead of sent. Joined without a
// network, it is fed the tree's updates as the data exchange delivers them.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"

class TreeRecordingEngine : public CTBConfBusiness {
 public:
  struct Write {
    uint8_t action;
    std::string path;
    std::string block;
    uint32_t kind;  // param_dw3
  };
  struct Message {
    int32_t msg;
    uint16_t target;  // 0: everybody
    int32_t param1, param2, param3;
  };

  std::vector<Write> writes;
  std::vector<Message> messages;
  std::set<std::string> tree;
  // What a write answers; a failed write leaves the tree as it was.
  int writeResult = 0;

  // The writes' actions and paths, "1 /MeetingMgr/Host", since the last call.
  std::vector<std::string> TakeWrites() {
    std::vector<std::string> shown;
    for (const Write& write : writes) shown.push_back(std::to_string(write.action) + " " + write.path);
    writes.clear();
    return shown;
  }
  // The messages as "msg to target p1", since the last call.
  std::vector<std::string> TakeMessages() {
    std::vector<std::string> shown;
    for (const Message& m : messages)
      shown.push_back(std::to_string(m.msg) + " to " + std::to_string(m.target) + " " + std::to_string(m.param1));
    messages.clear();
    return shown;
  }

 protected:
  int _SendResourceUpdate(uint8_t, uint8_t aAction, uint8_t, const std::string& aPath, const std::string&, uint32_t,
                          uint32_t, uint32_t aParamDw3, const void* aBlock, uint32_t aBlockLength) override {
    writes.push_back({aAction, aPath, aBlock ? std::string(static_cast<const char*>(aBlock), aBlockLength) : "",
                      aParamDw3});
    if (writeResult != 0) return writeResult;
    if (aAction == 2)
      tree.erase(aPath);
    else
      tree.insert(aPath);
    return 0;
  }
  bool PathExists(const std::string& aPath) override { return tree.count(aPath) != 0; }
  int SendPdu(CTBPduSwstpMsgData& aPdu, const CTBUserEx*) override {
    messages.push_back({aPdu.GetMsg(), aPdu.GetTargetUid(), aPdu.GetParam1(), aPdu.GetParam2(), aPdu.GetParam3()});
    return 0;
  }
};
