/*
 * Lets a test play the surroundings of a conference client and look at the traces it leaves. The
 * client gets its session from the provider and puts its sink there, through which a test can
 * answer as the network would; joins and leaves are noted on the session. What the client tells
 * the application lands in a CallbackRecord, which copies the data during the call and is locked
 * because callbacks may run on another thread than the test.
 */
#pragma once
// Stand-ins around a conference client: a session that records its joins, its provider, the
// controller's table, an application callback that records what it is told and where, and the log.


#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdemp/ISdempConferenceOwner.h"
#include "platform/sdemp/sdemp_conference_client.h"
#include "platform/sdemp/sdemp_data.h"
#include "platform/sdemp/sdemp_types.h"
#include "platform/sdemp/tests/SdempLogSupport.h"
#include "platform/smpn/ISmpnSession.h"

class FakeSession : public ISmpnSession {
 public:
  struct JoinCall {
    std::vector<ServerAddr> servers;
    std::string key;
    uint64_t userId;
    int flags;
  };
  uint32_t AddReference() override { return ++m_count; }
  // Only counts and never deletes, because the session is a member of its provider.
  uint32_t ReleaseReference() override { return --m_count; }
  void SetSink(ISmpnSessionSink* aSink) override { m_sink = aSink; }
  RtResult Join_session(const std::vector<ServerAddr>& aServers, uint32_t, const std::string&, const std::string&,
                        const std::string& aKey, uint64_t aUserId, uint64_t, int aFlags) override {
    // The call is noted even when m_result is set to a failure, so failed attempts count too.
    m_joins.push_back(JoinCall{aServers, aKey, aUserId, aFlags});
    return m_result;
  }
  void Leave(int) override {
    ++m_leaves;
    m_leaveThread = std::this_thread::get_id();
    // After this a test has no sink to call, so it must check m_sink before it delivers anything
    // more.
    m_sink = nullptr;
  }

  uint32_t m_count = 1;
  ISmpnSessionSink* m_sink = nullptr;
  std::vector<JoinCall> m_joins;
  RtResult m_result = RT_OK;
  int m_leaves = 0;
  std::thread::id m_leaveThread;
};

class FakeSessionProvider : public ISmpnSessionProvider {
 public:
  // Hands out the same session each time, so the joins and leaves of a rejoin add to the earlier
  // ones. The provider must outlive the client.
  ISmpnSession* CreateSession(const std::string&) override { return &m_session; }
  FakeSession m_session;
};

class FakeOwner : public ISdempConferenceOwner {
 public:
  // Keeps repeats, so a list of exactly one id also proves that the removal was not reported
  // twice.
  void RemoveConference(uint32_t aConfId) override { m_removed.push_back(aConfId); }
  std::vector<uint32_t> m_removed;
};

// What an application callback was told, in order, with the thread it ran on.
class CallbackRecord {
 public:
  struct Message {
    int type;
    uint32_t value1;
    uint32_t value2;
    std::string path;
    std::string bytes;
    std::thread::id thread;
  };

  // aUserData must be a CallbackRecord that outlives its registration. Types without a branch
  // below are still recorded, with empty path and bytes.
  static int32_t Callback(void* aUserData, uint32_t, int16_t aType, uint32_t aValue1, uint32_t aValue2, void* aData) {
    auto* self = static_cast<CallbackRecord*>(aUserData);
    Message message{aType, aValue1, aValue2, {}, {}, std::this_thread::get_id()};
    if (aType == SDEMP_MSG_TYPE_RESOURCE_UPDATE && aData) {
      const auto* record = static_cast<const sdemp_data*>(aData);
      message.path = record->path;
      // A null data pointer stands for an empty value and must come with length 0.
      message.bytes.assign(record->param_bs.data ? record->param_bs.data : "", record->param_bs.len);
    } else if (aType == SDEMP_MSG_TYPE_PEER_MESSAGE && aData) {
      const auto* buffer = static_cast<const sdemp_buffer*>(aData);
      message.bytes.assign(buffer->data, buffer->len);
    } else if (aType == SDEMP_MSG_TYPE_CLIENT_BUFFER_FULL && aData) {
      message.path = static_cast<const char*>(aData);
    } else if (aType == SDEMP_MSG_TYPE_CLIENT_DATA && aData) {
      // This data carries no length of its own; it is in aValue2.
      message.bytes.assign(static_cast<const char*>(aData), aValue2);
    }
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_messages.push_back(message);
    return 0;
  }

  // Hands out each message once: a second call returns only what arrived since. Types, in
  // contrast, leaves the messages in place.
  std::vector<Message> Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Message> taken;
    taken.swap(m_messages);
    return taken;
  }
  std::vector<int> Types() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int> types;
    for (const Message& message : m_messages) types.push_back(message.type);
    return types;
  }

 private:
  std::mutex m_mutex;
  std::vector<Message> m_messages;
};
