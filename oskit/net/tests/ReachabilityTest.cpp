/*
 * Drives the shared reachability object with injected statuses and checks what an observer hears.
 * A new status can be read back at once, while its notification waits until the main queue is run,
 * so the test injects, looks, then drains the queue.
 */
#include "oskit/net/Reachability.h"

#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using oskit::Reachability;
using Status = Reachability::Status;

TEST(Reachability, InjectedChangesArePostedOnTheMainQueueOnlyWhenTheStatusMoves)
{
    auto& reachability = Reachability::shared();
    // The object is shared, so it is brought to a known status and the queue drained before the
    // observer is added.
    reachability.injectStatus(Status::ReachableViaWiFi);
    oskit::MainQueue::runUntilIdle();

    std::vector<Status> heard;
    auto observer = oskit::NotificationCenter::defaultCenter().addObserver(
        Reachability::changedNotification(), [&](const oskit::Notification& notification) {
            EXPECT_EQ(notification.sender, &reachability);
            heard.push_back(std::any_cast<Status>(notification.object));
        });

    reachability.injectStatus(Status::NotReachable);
    reachability.injectStatus(Status::NotReachable);
    EXPECT_TRUE(heard.empty()) << "delivered on the main queue, not inside the call";
    EXPECT_FALSE(reachability.isReachable());
    oskit::MainQueue::runUntilIdle();
    reachability.injectStatus(Status::ReachableViaWWAN);
    oskit::MainQueue::runUntilIdle();

    EXPECT_EQ(heard, (std::vector<Status>{Status::NotReachable, Status::ReachableViaWWAN}));
    EXPECT_EQ(reachability.currentStatus(), Status::ReachableViaWWAN);
    // The lambda refers to locals of this test and must be unregistered before they go.
    oskit::NotificationCenter::defaultCenter().removeObserver(observer);
}

}  // namespace
