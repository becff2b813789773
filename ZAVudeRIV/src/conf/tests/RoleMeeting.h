#pragma once
// Business objects of one meeting joined without a network, each its own participant (client type
// 3), that hear each other: what one writes reaches the others as the data exchange delivers it,
// and the writer too where the server handles the node (the role nodes); a control message reaches
// the participant it names. The log tells who wrote a role node naming whom, who deleted which
// node, and who sent which message to whom.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"
#include "ZAVudeRIV/src/conf/tests/ConfPeerMessageDelivery.h"
#include "ZAVudeRIV/src/conf/tests/ConfResourceDelivery.h"
#include "ZAVudeRIV/src/conf/tests/OfflineMeetingJoin.h"
#include "ZAVudeRIV/src/conf/tests/TreeRecordingEngine.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/SdempUid.h"

class RoleMeeting {
 public:
  // An engine that keeps what it writes and sends, in the order it did so, until it is delivered.
  class Engine : public TreeRecordingEngine {
   public:
    struct Output {
      bool message;
      Write write;
      uint8_t attrib;
      CTBPduSwstpMsgData pdu;
    };
    std::vector<Output> outbox;

   protected:
    int _SendResourceUpdate(uint8_t aType, uint8_t aAction, uint8_t aAttrib, const std::string& aPath,
                            const std::string& aUid, uint32_t aDw, uint32_t aDw2, uint32_t aDw3, const void* aBlock,
                            uint32_t aLength) override {
      const int result = TreeRecordingEngine::_SendResourceUpdate(aType, aAction, aAttrib, aPath, aUid, aDw, aDw2,
                                                                  aDw3, aBlock, aLength);
      outbox.push_back({false, writes.back(), aAttrib, {}});
      return result;
    }
    int SendPdu(CTBPduSwstpMsgData& aPdu, const CTBUserEx* aTarget) override {
      outbox.push_back({true, {}, 0, aPdu});
      return TreeRecordingEngine::SendPdu(aPdu, aTarget);
    }
  };

  Engine& Join(uint16_t aUid) {
    auto& engine = m_engines[aUid];
    engine = std::make_unique<Engine>();
    offline_meeting::JoinWithoutNetwork(*engine, aUid, "k");
    return *engine;
  }
  Engine& operator[](uint16_t aUid) { return *m_engines.at(aUid); }
  // The record of a participant as another's engine holds it.
  CTBUserEx* User(uint16_t aOf, uint16_t aWhom) { return (*this)[aOf].GetUserByUid(aWhom); }

  // The engine leaves the meeting and hears nothing more; what it wrote and sent on its way out
  // is still delivered.
  void Leave(uint16_t aUid) {
    (*this)[aUid].Leave(0);
    m_left.insert(aUid);
  }

  // Delivers what the engines wrote and sent, and what that made them write and send, until
  // nothing is left.
  void Settle() {
    for (int round = 0; round < 50; ++round) {
      bool quiet = true;
      for (auto& [uid, engine] : m_engines) {
        const std::vector<Engine::Output> outbox = std::exchange(engine->outbox, {});
        for (const Engine::Output& output : outbox) {
          quiet = false;
          if (output.message)
            Relay(uid, output.pdu);
          else
            Publish(uid, output.write, output.attrib);
        }
      }
      if (quiet) return;
    }
    ADD_FAILURE() << "the engines never stopped answering each other";
  }

  std::vector<std::string> TakeLog() { return std::exchange(m_log, {}); }

 private:
  void Publish(uint16_t aWriter, const TreeRecordingEngine::Write& aWrite, uint8_t aAttrib) {
    static const std::string kRoles = "/MeetingMgr/";
    if (aWrite.path == kRoles + "Host" || aWrite.path == kRoles + "Presenter")
      m_log.push_back(std::to_string(aWriter) + " names " + aWrite.path.substr(kRoles.size()) + " " +
                      std::to_string(aWrite.block.size() >= 2 ? DecodeUid(aWrite.block.c_str()) : 0));
    else if (aWrite.action == 2)
      m_log.push_back(std::to_string(aWriter) + " deletes " + aWrite.path);
    for (auto& [uid, engine] : m_engines) {
      if (aWrite.action == 2)
        engine->tree.erase(aWrite.path);
      else
        engine->tree.insert(aWrite.path);
      if (m_left.count(uid) || (uid == aWriter && !(aAttrib & SDEMP_ATTRIB_TOP_PROCESS))) continue;
      DeliverConfResource(*engine, aWrite.action, aWrite.path, aWrite.block, aWrite.kind, aWriter);
    }
  }

  void Relay(uint16_t aSender, CTBPduSwstpMsgData aPdu) {
    m_log.push_back(std::to_string(aSender) + " sends " + std::to_string(aPdu.GetMsg()) + " to " +
                    std::to_string(aPdu.GetTargetUid()) + " " + std::to_string(aPdu.GetParam1()));
    for (auto& [uid, engine] : m_engines)
      if (uid != aSender && !m_left.count(uid) && (aPdu.GetTargetUid() == 0 || aPdu.GetTargetUid() == uid))
        DeliverPeerMessage(*engine, aSender, aPdu);
  }

  std::map<uint16_t, std::unique_ptr<Engine>> m_engines;
  std::set<uint16_t> m_left;
  std::vector<std::string> m_log;
};
