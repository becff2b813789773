#include "servers/conference/ConferenceServers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/network/RtLog.h"
#include "platform/network/RtThreadManager.h"

namespace {

// The site starts a meeting's servers on one of its request threads, which the platform does not
// know: the servers, their block cache included, must still belong to the network thread.
TEST(ConferenceServersTest, StartedAndStoppedFromAThreadOutsideThePlatformTheyRaiseNoAssertion) {
  CRtThreadManager::Instance();
  const std::string cache = std::string(std::getenv("HOME")) + "/servers-cache";
  const uint64_t asserts = RtGetAssertFailedCount();
  bool started = false;
  std::string access;
  std::thread request([&] {
    ConferenceServers servers("1-80001", cache);
    started = servers.Start();
    access = servers.AccessList();
    servers.Stop();
  });
  request.join();
  EXPECT_TRUE(started);
  EXPECT_EQ(access.rfind("127.0.0.1:", 0), 0u) << access;
  EXPECT_EQ(asserts, RtGetAssertFailedCount());
}

}  // namespace
