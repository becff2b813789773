/*
 * Checks that awaiting several notifications gives the name of the one posted first, and an empty
 * name when none of them comes within the bound. The tests queue their posts on the main run loop
 * and then await, so the posts arrive during the wait.
 */
#include "ZULPro/app/FirstNotification.h"

#include <gtest/gtest.h>

#include <chrono>

#include "IMSDK/service/XJActions.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/RunLoop.h"

namespace {

using namespace std::chrono_literals;

// Queued rather than posted here, since a post made before the await begins would find nobody
// listening.
void postOnTheNextTurn(const std::string& name)
{
    oskit::RunLoop::main().post([name] { oskit::NotificationCenter::defaultCenter().post(name); });
}

// A sign-in reply read and the close right behind it, handled in one turn of the loop.
TEST(FirstNotificationTest, TheFirstOfSeveralPostedInOneTurnIsTheOutcome)
{
    postOnTheNextTurn("an unrelated notice");
    postOnTheNextTurn(XJActions::ACTION_LOGIN_OK());
    postOnTheNextTurn(XJActions::ACTION_CONNECT_FAILED());
    EXPECT_EQ(FirstNotification::await({XJActions::ACTION_LOGIN_OK(), XJActions::ACTION_LOGIN_FAILED(),
                                        XJActions::ACTION_CONNECT_FAILED()},
                                       5s),
              XJActions::ACTION_LOGIN_OK());

    // The reverse order: the first post decides, not the first name in the awaited list.
    postOnTheNextTurn(XJActions::ACTION_CONNECT_FAILED());
    postOnTheNextTurn(XJActions::ACTION_LOGIN_OK());
    EXPECT_EQ(FirstNotification::await({XJActions::ACTION_LOGIN_OK(), XJActions::ACTION_CONNECT_FAILED()}, 5s),
              XJActions::ACTION_CONNECT_FAILED());
}

TEST(FirstNotificationTest, NothingAwaitedWithinTheBoundIsEmpty)
{
    postOnTheNextTurn("an unrelated notice");
    EXPECT_EQ(FirstNotification::await({XJActions::ACTION_LOGIN_OK()}, 0ms), "");
}

}  // namespace
