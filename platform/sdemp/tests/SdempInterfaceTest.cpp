// The sdemp functions' own checks and results, and how they carry calls to the worker, with no
// conference joined: every case here answers before a conference client is involved.

#include "platform/sdemp/sdemp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/sdemp/CConferenceCtrl.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/tests/SdempLogSupport.h"

namespace {

// Calls the exported functions from two places, the test's own thread and the worker, and compares
// return codes, singleton state and log text. A case normally starts the library through
// InitOnNetwork, because the thread that runs sdemp_init becomes the worker; OnNetwork then
// repeats a call on that worker, where it answers directly. The controller, the cache proxy and
// the log belong to the process and not to the fixture, so TearDown shuts the library down after
// each case. Log counts cover whatever this process has already written, which is why exact counts
// depend on what ran before.
class SdempInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread(); }
  void TearDown() override {
    // Runs even when the case never started the library or has already stopped it, so the result
    // is ignored. It precedes the deletions so that what the shutdown releases can still be
    // cleared before the next case.
    sdemp_shutdown(0);
    RunDeferredDeletions({m_network});
  }

  int32_t InitOnNetwork(int32_t aMode) {
    // Stays -1 if the call never runs, which no expectation here would take for RT_OK.
    int32_t ret = -1;
    RunOn(m_network, [&] { ret = sdemp_init("", "", 0, 0, aMode); });
    return ret;
  }
  // Runs the call on the worker itself, where nothing is carried.
  template <class Call>
  int32_t OnNetwork(Call aCall) {
    int32_t ret = -1;
    // The lambda writes a local through a reference, so this relies on RunOn returning after the
    // work is done.
    RunOn(m_network, [&] { ret = aCall(); });
    return ret;
  }

  // Borrowed from the thread manager; it is the worker once InitOnNetwork has succeeded.
  CRtThread* m_network = nullptr;
};

TEST_F(SdempInterfaceTest, BeforeInitAndAfterShutdownCallsAnswerByTheStartedFlag) {
  // Shared by both stopped states, so a shutdown has to bring back exactly the answers given
  // before the first init. The codes differ from function to function, and callers cannot test for
  // a single "not started" value.
  auto expectStopped = [] {
    EXPECT_EQ(RT_ERROR_FAILURE, sdemp_conf_check_data(5, 0));
    EXPECT_EQ(RT_ERROR_NOT_INITIALIZED, sdemp_conf_rejoin(5));
    // Join returns an unsigned handle, not an error code: 0 means failure, and the reason is found
    // only in the log.
    EXPECT_EQ(0u, sdemp_conf_join("127.0.0.1:1", nullptr, nullptr, 0, "", 5, 9, "", "key", nullptr));
    sdemp_update_record record;
    record.path = "/a";
    EXPECT_EQ(SDEMP_ERROR_NOT_JOINED, sdemp_conf_modify(5, 1, &record));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_register(5, "/a", nullptr, nullptr));
    // Carried calls find no worker to carry them to.
    EXPECT_EQ(RT_ERROR_NOT_INITIALIZED, sdemp_conf_check_path(5, "/a"));
    EXPECT_EQ(RT_ERROR_NOT_INITIALIZED, sdemp_conf_leave(5, 0));
    // Returns nothing to compare; the point is that it comes back without a worker.
    sdemp_check_all_data();
  };
  expectStopped();
  ASSERT_EQ(RT_OK, InitOnNetwork(0));
  EXPECT_EQ(m_network, CRtSingletonT<CConferenceCtrl>::Instance()->GetWorker());
  ASSERT_EQ(RT_OK, sdemp_shutdown(0));
  EXPECT_EQ(nullptr, CRtSingletonT<CConferenceCtrl>::Instance()->GetWorker());
  expectStopped();
  // Started again on another thread, the controller and the cache follow.
  ASSERT_EQ(RT_OK, OnNetwork([] { return sdemp_init("", "", 0, 0, 3); }));
  EXPECT_NE(nullptr, CRtSingletonT<CMemFileCacheThreadProxy>::Instance()->GetWorkerThd());
}

TEST_F(SdempInterfaceTest, SecondInitIsRefusedAndTheFirstWorkerStays) {
  ASSERT_EQ(RT_OK, InitOnNetwork(0));
  // From the test's own thread, also one of the platform's.
  EXPECT_EQ(RT_ERROR_ALREADY_INITIALIZED, sdemp_init(nullptr, nullptr, 0, 0, 0));
  EXPECT_EQ(m_network, CRtSingletonT<CConferenceCtrl>::Instance()->GetWorker());
  EXPECT_EQ(1u, Count(LogText(), "sdemp_init, already initialized"));
}

TEST_F(SdempInterfaceTest, AThreadOutsideThePlatformCannotBeTheWorker) {
  int32_t ret = -1;
  // A plain std::thread is unknown to CRtThreadManager, so there is no platform thread to take as
  // worker. The join also makes it valid to read ret afterwards.
  std::thread([&] { ret = sdemp_init("", "", 0, 0, 0); }).join();
  EXPECT_EQ(RT_ERROR_NULL_POINTER, ret);
  EXPECT_EQ(nullptr, CRtSingletonT<CMemFileCacheThreadProxy>::Instance()->GetWorkerThd());
  // The library counts as started until it is shut down.
  EXPECT_EQ(RT_ERROR_ALREADY_INITIALIZED, InitOnNetwork(0));
  // The failed init left the started flag set, so a caller must shut down even after a failure
  // before trying again.
  sdemp_shutdown(0);
  EXPECT_EQ(RT_OK, InitOnNetwork(0));
}

TEST_F(SdempInterfaceTest, JoinArgumentsAreCheckedBeforeAnythingIsContacted) {
  ASSERT_EQ(RT_OK, InitOnNetwork(0));
  struct Case {
    const char* servers;
    uint32_t conf;
    uint32_t uid;
    const char* log;
  };
  // Each row spoils one argument and keeps the others valid (conference 5, user 9), so the logged
  // text shows which check refused it.
  for (const Case& c : {Case{nullptr, 5, 9, "server_ips can't be 0"}, Case{"", 5, 9, "server_ips can't be 0"},
                        Case{"127.0.0.1:1", 0, 9, "confid can't be 0"}, Case{"127.0.0.1:1", 5, 0, "uid can't be 0"}}) {
    // The null and the empty server list log the same text, so the count is compared with its
    // value just before the call: 0 to 1 for the first row, then 1 to 2.
    const size_t before = Count(LogText(), c.log);
    EXPECT_EQ(0u, sdemp_conf_join(c.servers, nullptr, nullptr, 0, "", c.conf, c.uid, "", "key", nullptr)) << c.log;
    EXPECT_EQ(before + 1, Count(LogText(), c.log)) << c.log;
  }
  // This is the answer for an unknown conference, so the refused joins left no entry behind. A
  // client still joining would answer 102 instead.
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_check_path(5, "/"));
  // The client refuses a join without key; its entry goes with it.
  EXPECT_EQ(0u, sdemp_conf_join("127.0.0.1:1", nullptr, nullptr, 0, "", 5, 9, "", nullptr, nullptr));
  // 101 is the client's own result for a missing key; sdemp_conf_join itself only returns 0.
  EXPECT_EQ(1u, Count(LogText(), "sdemp_conf_join failed, ret=101"));
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_check_path(5, "/"));
}

// The two similar codes mostly tell how far a call got: SDEMP_ERROR_INVALID_ARGUMENT when an
// argument is refused, RT_ERROR_INVALID_ARG (10008) when the arguments pass and conference 5 is
// not found. Subscribing "/" or nothing also gives the latter, and sdemp_get_option gives the
// former for an unknown conference.
TEST_F(SdempInterfaceTest, TextArgumentsAreBoundedAndUnknownConferencesAnswer10008) {
  ASSERT_EQ(RT_OK, InitOnNetwork(0));
  // One slash and 254 letters make 255 characters, the longest path accepted; the row that appends
  // one more "p" reaches 256 and is refused.
  const std::string path255 = "/" + std::string(254, 'p');
  struct Case {
    const char* what;
    int32_t expected;
    // Held as a callable so that the same row can run once on each thread.
    std::function<int32_t()> call;
  };
  const Case cases[] = {
      {"register /", SDEMP_ERROR_INVALID_ARGUMENT, [] { return sdemp_conf_register(5, "/", nullptr, nullptr); }},
      {"register x", SDEMP_ERROR_INVALID_ARGUMENT, [] { return sdemp_conf_register(5, "x", nullptr, nullptr); }},
      {"register null", SDEMP_ERROR_INVALID_ARGUMENT, [] { return sdemp_conf_register(5, nullptr, nullptr, nullptr); }},
      {"register /a", RT_ERROR_INVALID_ARG, [] { return sdemp_conf_register(5, "/a", nullptr, nullptr); }},
      {"log type 64", RT_ERROR_INVALID_ARG,
       [] { return sdemp_conf_action_log(5, std::string(64, 't').c_str(), "", ""); }},
      {"log type 65", SDEMP_ERROR_INVALID_ARGUMENT,
       [] { return sdemp_conf_action_log(5, std::string(65, 't').c_str(), "", ""); }},
      {"action 120", RT_ERROR_INVALID_ARG,
       [] { return sdemp_conf_action_log(5, nullptr, std::string(120, 'a').c_str(), nullptr); }},
      {"action 121", SDEMP_ERROR_INVALID_ARGUMENT,
       [] { return sdemp_conf_action_log(5, nullptr, std::string(121, 'a').c_str(), nullptr); }},
      {"info 256", RT_ERROR_INVALID_ARG, [] { return sdemp_conf_action_log(5, "", "", std::string(256, 'i').c_str()); }},
      {"info 257", SDEMP_ERROR_INVALID_ARGUMENT,
       [] { return sdemp_conf_action_log(5, "", "", std::string(257, 'i').c_str()); }},
      {"query null", SDEMP_ERROR_INVALID_ARGUMENT, [] { return sdemp_conf_db_query(5, 1, nullptr); }},
      {"query empty", RT_ERROR_INVALID_ARG, [] { return sdemp_conf_db_query(5, 1, ""); }},
      {"query too long to send", SDEMP_ERROR_INVALID_ARGUMENT,
       [] { return sdemp_conf_db_query(5, 1, std::string(32767, 'q').c_str()); }},
      {"subscribe /", RT_ERROR_INVALID_ARG, [] { return sdemp_conf_data_subscribe(5, "/", 0); }},
      {"subscribe empty", RT_ERROR_INVALID_ARG, [] { return sdemp_conf_data_subscribe(5, nullptr, 0); }},
      {"buffer priority 5", RT_ERROR_INVALID_ARG, [] { return sdemp_conf_set_buffer_size(5, 5, "/v", 1024000); }},
      {"buffer priority 6", SDEMP_ERROR_INVALID_ARGUMENT,
       [] { return sdemp_conf_set_buffer_size(5, 6, "/v", 1024000); }},
      {"buffer path 255", RT_ERROR_INVALID_ARG,
       [&] { return sdemp_conf_set_buffer_size(5, 0, path255.c_str(), 1); }},
      {"buffer path 256", SDEMP_ERROR_INVALID_ARGUMENT,
       [&] { return sdemp_conf_set_buffer_size(5, 0, (path255 + "p").c_str(), 1); }},
      {"option of nobody", SDEMP_ERROR_INVALID_ARGUMENT,
       [] {
         uint32_t value = 7;
         return sdemp_get_option(5, 4, &value, nullptr);
       }},
      {"option without value", SDEMP_ERROR_INVALID_ARGUMENT, [] { return sdemp_get_option(5, 4, nullptr, nullptr); }},
      {"check path", RT_ERROR_INVALID_ARG, [] { return sdemp_conf_check_path(5, nullptr); }},
      {"rejoin", RT_ERROR_INVALID_ARG, [] { return sdemp_conf_rejoin(5); }},
      {"check data", RT_ERROR_INVALID_ARG, [] { return sdemp_conf_check_data(5, 1); }},
      {"send without buffer", SDEMP_ERROR_INVALID_ARGUMENT, [] { return sdemp_send_to_peer(5, "/a", 0, nullptr); }},
      {"send a length without bytes", SDEMP_ERROR_INVALID_ARGUMENT,
       [] {
         // Claims three bytes but points to none, so it must be refused before anything is copied.
         const sdemp_buffer buffer{3, nullptr};
         return sdemp_send_to_peer(5, "/a", 0, &buffer);
       }},
  };
  for (const Case& c : cases) {
    // From the test's thread (carried to the worker) and on the worker itself.
    EXPECT_EQ(c.expected, c.call()) << c.what;
    EXPECT_EQ(c.expected, OnNetwork(c.call)) << c.what << " on the worker";
  }
  // Read after both passes, so a row that logs once per call counts twice.
  const std::string log = LogText();
  EXPECT_EQ(2u, Count(log, "sdemp_conf_action_log, log_type too long, log_type" + std::string(65, 't')));
  // Three refused register rows, twice each, make 6; if "/a" logged this text too there would be
  // 8.
  EXPECT_EQ(6u, Count(log, "sdemp_conf_register,confid=5, path="));
  // Two and not four: the row with a null value pointer is refused before the conference is looked
  // up.
  EXPECT_EQ(2u, Count(log, "sdemp_get_option, conference not found, handle=5"));
  EXPECT_EQ(2u, Count(log, "CConferenceCtrl::check_data, not found conference 5"));
  // Subscribing the root or nothing is refused without a word.
  EXPECT_EQ(0u, Count(log, "conf_data_subscribe"));
}

TEST_F(SdempInterfaceTest, PostedCallsAnswerAtOnceAndTheWorkerLogsWhatFailed) {
  ASSERT_EQ(RT_OK, InitOnNetwork(0));
  sdemp_update_record record;
  record.path = "/a";
  record.data_type = SDEMP_DATA_TYPE_BINARY;
  record.action = SDEMP_ACTION_CREATE;
  const std::string block(100, 'b');
  record.param_bs.len = static_cast<uint32_t>(block.size());
  record.param_bs.data = block.data();
  // RT_OK says only that the call was posted; conference 5 does not exist, and the caller never
  // hears of it.
  EXPECT_EQ(RT_OK, sdemp_conf_modify(5, 1, &record));
  const sdemp_buffer buffer{4, "ping"};
  EXPECT_EQ(RT_OK, sdemp_send_to_peer(5, "/a", 0, &buffer));
  EXPECT_EQ(RT_OK, sdemp_conf_leave(5, 0));
  // On the worker the same calls report the unknown conference themselves.
  EXPECT_EQ(RT_ERROR_INVALID_ARG, OnNetwork([&] { return sdemp_conf_modify(5, 1, &record); }));
  EXPECT_EQ(RT_ERROR_INVALID_ARG, OnNetwork([&] { return sdemp_send_to_peer(5, "/a", 0, &buffer); }));
  EXPECT_EQ(RT_ERROR_INVALID_ARG, OnNetwork([&] { return sdemp_conf_leave(5, 1); }));
  // The direct calls above were queued behind the posted ones, so by now the worker has run both
  // sets.
  const std::string log = LogText();
  // One line from the posted call and one from the direct call.
  EXPECT_EQ(2u, Count(log, "CConferenceCtrl::conf_modify, not found conference 5"));
  // Only the posted call logs its result, having no caller left to return it to.
  EXPECT_EQ(1u, Count(log, "CConferenceCtrl::conf_modify failed ret=10008"));
  EXPECT_EQ(2u, Count(log, "CConferenceCtrl::send_to_peer, not found conference 5"));
  // The second argument selects the reason: the posted call passed 0 for leave, the direct one 1
  // for close.
  EXPECT_EQ(1u, Count(log, "CConferenceCtrl::conf_leave, confid=5, reason=leave"));
  EXPECT_EQ(1u, Count(log, "CConferenceCtrl::conf_leave, confid=5, reason=close"));
}

TEST_F(SdempInterfaceTest, ModifyRecordsAreCheckedBeforeTheyAreCopied) {
  ASSERT_EQ(RT_OK, InitOnNetwork(0));
  // Only two records exist, so the call that claims 65536 must be refused on its count before any
  // record is read.
  sdemp_update_record records[2];
  records[0].path = "/a";
  records[1].path = "/b";
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_modify(5, 0, records));
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_modify(5, 1, nullptr));
  // More than a modify event can count is refused whole rather than cut.
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_modify(5, 65536, records));
  // A length without bytes in the second record refuses the whole call, although the first record
  // is valid.
  records[1].uid.len = 2;
  EXPECT_EQ(SDEMP_ERROR_INVALID_ARGUMENT, sdemp_conf_modify(5, 2, records));
  // Cleared so that the next refusal can come only from param_bs.
  records[1].uid.len = 0;
  records[1].param_bs.len = 10;
  EXPECT_EQ(SDEMP_ERROR_INVALID_ARGUMENT, sdemp_conf_modify(5, 2, records));
  EXPECT_EQ(SDEMP_ERROR_INVALID_ARGUMENT, OnNetwork([&] { return sdemp_conf_modify(5, 2, records); }));
  // No lookup was logged, which shows that the records are checked before the conference is
  // searched for, on either thread.
  EXPECT_EQ(0u, Count(LogText(), "not found conference"));
}

TEST_F(SdempInterfaceTest, PassiveModeModifiesAndChecksNothing) {
  ASSERT_EQ(RT_OK, InitOnNetwork(1));
  // Zero records and a null pointer are refused in mode 0, so the passive answer comes before the
  // argument checks.
  EXPECT_EQ(RT_OK, sdemp_conf_modify(77, 0, nullptr));
  EXPECT_EQ(RT_OK, sdemp_conf_check_data(77, 0));
  sdemp_check_all_data();
  // Passive mode does not cover this call, which still looks for conference 77 and fails.
  EXPECT_EQ(RT_ERROR_INVALID_ARG, sdemp_conf_check_path(77, "/a"));
  ASSERT_EQ(RT_OK, sdemp_shutdown(0));
  // Shut down, the library is no longer passive.
  sdemp_update_record record;
  EXPECT_EQ(SDEMP_ERROR_NOT_JOINED, sdemp_conf_modify(77, 1, &record));
}

TEST_F(SdempInterfaceTest, ModeTwoKeepsTheCacheInAFolderOfThisProcessUnderTheHome) {
  ASSERT_EQ(RT_OK, InitOnNetwork(2));
  const CMemFileCache& cache = CRtSingletonT<CMemFileCacheThreadProxy>::Instance()->GetCache();
  // The process id in the path keeps processes with the same home apart. HOME must be set for the
  // expected text to be built.
  EXPECT_EQ(std::string(std::getenv("HOME")) + "/tmp/sdcache/" + std::to_string(::getpid()) + "/confcache/",
            cache.GetDataDir());
  // 16 MiB, that is 16777216 bytes.
  EXPECT_EQ(16 * 1024 * 1024, cache.GetMemBudget());
}

TEST_F(SdempInterfaceTest, ModeThreeGivesTheCache128MegabytesInTheTemporaryFolder) {
  ASSERT_EQ(RT_OK, InitOnNetwork(3));
  const CMemFileCache& cache = CRtSingletonT<CMemFileCacheThreadProxy>::Instance()->GetCache();
  // Unlike mode 2 there is no process id in this path, so processes with the same HOME get the
  // same folder.
  EXPECT_EQ(std::string(std::getenv("HOME")) + "/tmp/confcache/", cache.GetDataDir());
  EXPECT_EQ(128 * 1024 * 1024, cache.GetMemBudget());
}

}  // namespace
