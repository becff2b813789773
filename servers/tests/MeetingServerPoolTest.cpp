#include "servers/conference/MeetingServerPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "platform/network/RtRunOn.h"
#include "platform/network/RtThreadManager.h"

namespace {

constexpr uint32_t kSiteId = 0x10000;

// Keeps the network thread busy until the promise is kept.
std::shared_ptr<std::promise<void>> HoldThread(CRtThread* aThread) {
  auto release = std::make_shared<std::promise<void>>();
  // Posted, not waited for: the thread takes it up and stays in it.
  RunOnWithin(aThread, [held = release->get_future().share()] { held.wait(); }, std::chrono::milliseconds(0));
  return release;
}

// A network thread that never gets to a meeting's start must not hold the site's request for
// ever: the start fails within its bound, the thread that gets to it later leaves nothing behind
// (the sanitizer's leak check sees to the rest), and the next meeting starts as usual. Only the
// held start's bound is short: the next start waits as long as a busy machine needs.
TEST(MeetingServerPoolTest, AStartTheNetworkThreadCannotRunFailsInBoundedTimeAndIsUndoneLater) {
  const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "meetings";
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  {
    MeetingServerPool held(folder, std::chrono::milliseconds(200));
    auto release = HoldThread(network);
    EXPECT_EQ(held.OpenMeeting(kSiteId, 80001, "secret"), "");
    EXPECT_EQ(held.ServersOf(80001), nullptr);
    release->set_value();
    RunOn(network, [] {});
    EXPECT_EQ(held.ServersOf(80001), nullptr);
  }

  MeetingServerPool pool(folder, std::chrono::minutes(5));
  const std::string list = pool.OpenMeeting(kSiteId, 80002, "secret");
  EXPECT_EQ(list.rfind("127.0.0.1:", 0), 0u) << list;
  ASSERT_NE(pool.ServersOf(80002), nullptr);
  pool.CloseMeeting(80002);
  EXPECT_EQ(pool.ServersOf(80002), nullptr);
}

}  // namespace
