// The conference controller's table and status page.

#include "platform/sdemp/CConferenceCtrl.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/network/tests/VirtualClock.h"
#include "platform/sdemp/CConferenceStorage.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/sdemp.h"
#include "platform/sdemp/tests/SdempLogSupport.h"

namespace {

// A table entry whose end runs code of its own, as a conference's may.
class Entry : public CRtReferenceControlT<CRtMutexThread> {
 public:
  explicit Entry(std::function<void()> aOnEnd) : m_onEnd(std::move(aOnEnd)) {}
  ~Entry() override {
    if (m_onEnd) m_onEnd();
  }

 private:
  std::function<void()> m_onEnd;
};

TEST(CConferenceStorageTest, FindOrCreateRemoveClearAndCopy) {
  CConferenceStorage<uint32_t, Entry> table;
  int ended = 0;
  auto onEnd = [&] { ++ended; };
  bool created = false;
  CRtAutoPtr<Entry> first = table.FindOrCreate(3, created, onEnd);
  EXPECT_TRUE(created);
  EXPECT_EQ(first.Get(), table.FindOrCreate(3, created, onEnd).Get());
  EXPECT_FALSE(created);
  table.FindOrCreate(1, created, onEnd);
  table.FindOrCreate(2, created, onEnd);
  auto copy = table.Copy();
  ASSERT_EQ(3u, copy.size());
  EXPECT_EQ(1u, copy.begin()->first);
  EXPECT_EQ(3u, copy.rbegin()->first);
  first = nullptr;

  // The copy and the caller's references keep entries alive past their removal.
  EXPECT_TRUE(table.Remove(3));
  EXPECT_FALSE(table.Remove(3));
  EXPECT_EQ(0, ended);
  EXPECT_EQ(nullptr, table.Find(3).Get());
  table.Clear();
  EXPECT_EQ(0, ended);
  EXPECT_EQ(0u, table.Copy().size());
  copy.clear();
  EXPECT_EQ(3, ended);
}

// An entry that, as it ends, looks into the table again: ended under the table's lock it would
// wait for itself.
TEST(CConferenceStorageTest, TheLastReferenceEndsTheEntryAfterTheLockIsGone) {
  CConferenceStorage<uint32_t, Entry> table;
  int ended = 0;
  size_t left = 0;
  auto onEnd = [&] {
    left = table.Copy().size();
    ++ended;
  };
  bool created = false;
  table.FindOrCreate(5, created, onEnd);
  table.FindOrCreate(6, created, onEnd);
  EXPECT_TRUE(table.Remove(5));
  EXPECT_EQ(1, ended);
  EXPECT_EQ(1u, left);
  table.Clear();
  EXPECT_EQ(2, ended);
  EXPECT_EQ(0u, left);
}

class CConferenceCtrlPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    RunOn(m_network, [] { ASSERT_EQ(RT_OK, sdemp_init("", "", 0, 0, 0)); });
  }
  void TearDown() override {
    sdemp_shutdown(0);
    RunDeferredDeletions({m_network});
  }

  CConferenceCtrl& Ctrl() { return *CRtSingletonT<CConferenceCtrl>::Instance(); }

  CRtThread* m_network = nullptr;
};

TEST_F(CConferenceCtrlPageTest, EmptyMeetingListAndUnknownTreesEchoTheEscapedName) {
  CRtString page;
  Ctrl().OnDumpStat(page);
  EXPECT_EQ("<h3>Meeting List:</h3>\n<b>!!!No Meeting!!! in this node</b><br>\n", page);
  struct Case {
    const char* name;
    const char* expected;
  };
  for (const Case& c : {Case{"5-77", "Conf 5-77 not found"}, Case{"88", "Conf 88 not found"},
                        Case{"1-<script>'x'&", "Conf 1-&lt;script&gt;&#39;x&#39;&amp; not found"},
                        Case{"", "Conf  not found"}}) {
    CRtString tree;
    Ctrl().OnDumpSdempTree(tree, c.name);
    EXPECT_EQ(c.expected, tree) << c.name;
  }
  // The table page and the connection page have nothing of the controller's.
  CRtString other;
  Ctrl().OnDumpSdempTable(other, "5-77");
  Ctrl().OnDumpSdempConn(other, "5-77", 1);
  EXPECT_EQ("", other);
}

}  // namespace

namespace {

// What the application heard, and on which thread.
struct Heard {
  int16_t type;
  uint32_t value;
  bool onWorker;
};

class CConferenceCtrlJoinTest : public CConferenceCtrlPageTest {
 protected:
  static int32_t Record(void* aUserData, uint32_t, int16_t aType, uint32_t aValue1, uint32_t, void*) {
    auto* self = static_cast<CConferenceCtrlJoinTest*>(aUserData);
    std::lock_guard<std::mutex> guard(self->m_mutex);
    self->m_heard.push_back({aType, aValue1, CRtThreadManager::IsEqualCurrentThread(self->m_network->GetThreadId())});
    return 0;
  }
  static int32_t Other(void*, uint32_t, int16_t, uint32_t, uint32_t, void*) { return 0; }

  // A join whose session never reaches a server: nothing listens at port 1.
  uint32_t Join(uint32_t aConf, sdemp_callback aCallback = &Record, const char* aServers = "127.0.0.1:1") {
    return sdemp_conf_join(aServers, aCallback, this, 7u << 16, "site", aConf, 101, "", "Secret-Key-1", nullptr);
  }
  std::vector<Heard> HeardSoFar() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_heard;
  }

  std::mutex m_mutex;
  std::vector<Heard> m_heard;
};

// A server that takes connections and never answers: a join to it stays under way.
class SilentServer {
 public:
  SilentServer() {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_socket, 8) == 0 &&
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      m_list = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  }
  ~SilentServer() { ::close(m_socket); }
  const std::string& List() const { return m_list; }

 private:
  int m_socket = -1;
  std::string m_list;
};

TEST_F(CConferenceCtrlJoinTest, ARefusedSecondJoinLeavesTheLiveConferenceReachable) {
  VirtualClock clock;
  SilentServer server;
  ASSERT_FALSE(server.List().empty());
  ASSERT_EQ(5u, Join(5, &Record, server.List().c_str()));
  // A new conference whose join fails leaves no entry behind.
  EXPECT_EQ(0u, Join(6, &Record, "127.0.0.1"));
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_check_path(6, "/a"));
  // The joining conference refuses a second join and stays, with its callback.
  EXPECT_EQ(0u, Join(5, &Other, server.List().c_str()));
  EXPECT_EQ(SDEMP_ERROR_NOT_JOINED, sdemp_conf_check_path(5, "/a"));
  EXPECT_EQ(1u, Count(LogText(), "CConferenceCtrl::JoinConference, conference found id=5"));
  // Its session gives up on the silent server; the first callback hears it on the polling thread.
  for (int second = 0; second < 120 && HeardSoFar().empty(); ++second) {
    clock.Advance(CRtTimeValue(1, 0));
    RunOn(m_network, [] {});
    sdemp_conf_check_data(5, 0);
  }
  ASSERT_FALSE(HeardSoFar().empty());
  const Heard joined = HeardSoFar().front();
  EXPECT_EQ(SDEMP_MSG_TYPE_JOINED, joined.type);
  EXPECT_NE(0u, joined.value);
  EXPECT_FALSE(joined.onWorker);
  EXPECT_EQ(RT_OK, sdemp_conf_leave(5, 0));
  RunOn(m_network, [] {});
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_check_path(5, "/a"));
}

// A callback may call every kind of function again while its notification is delivered: direct
// ones (which deliver again), carried ones (which wait for the worker) and posted ones.
TEST_F(CConferenceCtrlJoinTest, ACallbackCallsBackInWhileItIsDelivered) {
  VirtualClock clock;
  SilentServer server;
  struct Reentry {
    std::vector<int32_t> results;
    static int32_t Callback(void* aSelf, uint32_t aHandle, int16_t aType, uint32_t, uint32_t, void*) {
      auto& results = static_cast<Reentry*>(aSelf)->results;
      if (aType != SDEMP_MSG_TYPE_JOINED) return 0;
      sdemp_check_all_data();
      results.push_back(sdemp_conf_check_data(aHandle, 0));
      results.push_back(sdemp_conf_check_path(aHandle, "/a"));
      results.push_back(sdemp_conf_leave(aHandle, 0));
      return 0;
    }
  } reentry;
  ASSERT_EQ(5u, sdemp_conf_join(server.List().c_str(), &Reentry::Callback, &reentry, 7u << 16, "site", 5, 101, "",
                                "key", nullptr));
  // The session gives up on the silent server; its join message is delivered here.
  for (int second = 0; second < 120 && reentry.results.empty(); ++second) {
    clock.Advance(CRtTimeValue(1, 0));
    RunOn(m_network, [] {});
    sdemp_check_all_data();
  }
  EXPECT_EQ((std::vector<int32_t>{RT_OK, SDEMP_ERROR_NOT_JOINED, RT_OK}), reentry.results);
  RunOn(m_network, [] {});
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_check_path(5, "/a"));
}

TEST_F(CConferenceCtrlJoinTest, AClosingConferenceStaysReachableUntilItsCloseEnds) {
  VirtualClock clock;
  ASSERT_EQ(5u, Join(5));
  ASSERT_EQ(7u, Join(7));
  // The page lists both by their conference keys; the join key is nowhere.
  CRtString page;
  Ctrl().OnDumpStat(page);
  EXPECT_NE(std::string::npos, page.find("<a href=\"/sdemptree=5\">7-5</a>")) << page;
  EXPECT_NE(std::string::npos, page.find("<a href=\"/sdemptree=7\">7-7</a>")) << page;
  CRtString tree;
  Ctrl().OnDumpSdempTree(tree, "7-5");
  EXPECT_NE(std::string::npos, tree.find("Data tree:")) << tree;
  EXPECT_EQ(std::string::npos, (page + tree).find("Secret-Key-1"));

  EXPECT_EQ(RT_OK, sdemp_conf_leave(7, 0));
  EXPECT_EQ(RT_OK, sdemp_conf_leave(5, 1));
  RunOn(m_network, [] {});
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_check_path(7, "/a"));
  EXPECT_EQ(SDEMP_ERROR_NOT_JOINED, sdemp_conf_check_path(5, "/a"));
  // Ten seconds later the close ends: the application hears it at once on the worker, and the
  // handle is gone.
  clock.Advance(CRtTimeValue(10, 100000));
  ASSERT_TRUE(WaitUntil([&] {
    RunOn(m_network, [] {});
    for (const Heard& heard : HeardSoFar())
      if (heard.type == SDEMP_MSG_TYPE_LEFT) return true;
    return false;
  }));
  const Heard left = HeardSoFar().back();
  EXPECT_EQ(117u, left.value);
  EXPECT_TRUE(left.onWorker);
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_check_path(5, "/a"));
  EXPECT_EQ(0u, Count(LogText(), "Secret-Key-1"));
}

TEST_F(CConferenceCtrlJoinTest, APassiveLibraryDropsAClosingConferenceAtOnce) {
  ASSERT_EQ(RT_OK, sdemp_shutdown(0));
  RunOn(m_network, [] { ASSERT_EQ(RT_OK, sdemp_init("", "", 0, 0, 1)); });
  ASSERT_EQ(5u, Join(5));
  EXPECT_EQ(RT_OK, sdemp_conf_check_data(5, 0));
  EXPECT_EQ(RT_OK, sdemp_conf_leave(5, 1));
  RunOn(m_network, [] {});
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_check_path(5, "/a"));
}

TEST_F(CConferenceCtrlJoinTest, ShutdownDropsEveryConferenceAndTheCacheWorker) {
  ASSERT_EQ(5u, Join(5));
  ASSERT_EQ(RT_OK, sdemp_shutdown(0));
  EXPECT_EQ(nullptr, CRtSingletonT<CMemFileCacheThreadProxy>::Instance()->GetWorkerThd());
  CRtString page;
  Ctrl().OnDumpStat(page);
  EXPECT_NE(std::string::npos, page.find("!!!No Meeting!!!"));
  // Started again, the same handle is free for a new join.
  RunOn(m_network, [] { ASSERT_EQ(RT_OK, sdemp_init("", "", 0, 0, 0)); });
  EXPECT_EQ(5u, Join(5));
}

}  // namespace
