/*
 * Follows a reachability change from the platform's shared object to an observer on a board. An
 * injected status is delivered only when the main queue runs, so each step injects, drains the
 * queue and then looks at what was heard and at the framework's own flags.
 */
#include <gtest/gtest.h>

#include <vector>

#include "oskit/board/Board.h"
#include "oskit/board/BoardReachability.h"
#include "oskit/foundation/MainQueue.h"

using oskit::board::Board;
using oskit::board::BoardReachability;
using Status = oskit::Reachability::Status;

TEST(BoardReachability, PlatformChangesArriveOnceAsTheFrameworkNotification) {
  auto& platform = oskit::Reachability::shared();
  // A known status is settled before observing, so the first status heard is the NotReachable
  // injected below.
  platform.injectStatus(Status::ReachableViaWiFi);
  oskit::MainQueue::runUntilIdle();

  // Observing by name alone is enough: nothing else starts the re-posting.
  EXPECT_EQ(BoardReachability::REACHABILITY_CHANGED(), "notify.BoardReachability.REACHABILITY_CHANGED");
  auto board = Board::board();
  std::vector<Status> heard;
  board->observeNotification(BoardReachability::REACHABILITY_CHANGED(), [&](const oskit::Notification& notification) {
    heard.push_back(std::any_cast<Status>(notification.object));
  });

  platform.injectStatus(Status::NotReachable);
  EXPECT_TRUE(heard.empty()) << "delivered on the main queue";
  oskit::MainQueue::runUntilIdle();
  EXPECT_EQ(heard, std::vector<Status>{Status::NotReachable});
  EXPECT_FALSE(BoardReachability::shared().isReachable());

  platform.injectStatus(Status::ReachableViaWWAN);
  oskit::MainQueue::runUntilIdle();
  EXPECT_EQ(heard, (std::vector<Status>{Status::NotReachable, Status::ReachableViaWWAN}));
  EXPECT_TRUE(BoardReachability::shared().isReachableViaWWAN());
  EXPECT_FALSE(BoardReachability::shared().isReachableViaWiFi());
  // The handler refers to the local vector, so it must go before the test returns.
  board->unobserveAllNotifications();
}
