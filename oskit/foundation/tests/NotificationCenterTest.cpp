/*
 * Checks a notification center: who hears a post, what the post carries, and how removal behaves,
 * including in the middle of a delivery. Observers run during the post itself, so the tests can
 * compare what was heard right after it. An observation can be narrowed by name and by sender, and
 * is ended through its owner or through the id that adding it returned.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NotificationRecorder.h"

using namespace oskit;

namespace {

// Each test gets a center of its own, so observers left in one test cannot hear posts of another.
class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center;
    std::vector<std::string> heard;
};

TEST_F(NotificationCenterTest, DeliversByNameAndSenderInRegistrationOrder)
{
    int loginScreen = 0;
    int server = 0;
    int otherServer = 0;
    // A null sender accepts posts from any sender, and in the third registration an absent name
    // accepts any name.
    center.addObserver(&loginScreen, "loginOK", nullptr, [&](const Notification&) { heard.push_back("any sender"); });
    center.addObserver(&loginScreen, "loginOK", &server, [&](const Notification&) { heard.push_back("from server"); });
    center.addObserver(std::nullopt, [&](const Notification& n) { heard.push_back("all:" + n.name); });

    // This post matches all three observers. The next has another sender and skips "from server";
    // the last has another name and reaches only the one without a name.
    center.post("loginOK", {}, Json::Value(), &server);
    center.post("loginOK", {}, Json::Value(), &otherServer);
    center.post("loginFailed");
    EXPECT_EQ(heard, (std::vector<std::string>{"any sender", "from server", "all:loginOK", "any sender", "all:loginOK",
                                               "all:loginFailed"}));
}

TEST_F(NotificationCenterTest, CarriesAnyObjectAndUserInfo)
{
    // The recorder has to exist before the posts, since it keeps only what is delivered while it
    // is registered.
    NotificationRecorder recorder(std::nullopt, center);
    Json::Value details;
    details["IMSDK_ERRORCODE"] = "-1";
    // Wrapped as a std::string on purpose: a bare literal would be held as a char pointer, and the
    // any_cast to std::string below would throw.
    center.post("connectFailed", std::string("server down"), details);
    center.post("msgReceived", 42);

    auto failed = recorder.last("connectFailed");
    ASSERT_TRUE(failed);
    EXPECT_EQ(std::any_cast<std::string>(failed->object), "server down");
    EXPECT_EQ(failed->userInfo["IMSDK_ERRORCODE"].asString(), "-1");
    EXPECT_EQ(std::any_cast<int>(recorder.last("msgReceived")->object), 42);
    EXPECT_TRUE(recorder.last("msgReceived")->userInfo.isNull());
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"connectFailed", "msgReceived"}));
    EXPECT_EQ(recorder.count("msgReceived"), 1u);
}

TEST_F(NotificationCenterTest, RemovalDuringDeliveryStopsLaterObserversAndAdditionsWaitForTheNextPost)
{
    int first = 0;
    int second = 0;
    // The first post reaches only this observer: it removes the second before its turn and then
    // itself, while the one it adds has to wait. The second post therefore finds just the added
    // one. An implementation must cope with its list changing while it delivers.
    center.addObserver(&first, "tick", nullptr, [&](const Notification&) {
        heard.push_back("first");
        center.removeObserver(&second);  // the next observer of this very post
        center.removeObserver(&first);   // itself
        center.addObserver(nullptr, "tick", nullptr, [&](const Notification&) { heard.push_back("added"); });
    });
    center.addObserver(&second, "tick", nullptr, [&](const Notification&) { heard.push_back("second"); });

    center.post("tick");
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    center.post("tick");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "added"}));
}

TEST_F(NotificationCenterTest, RemovingOneNameOrOneIdKeepsTheOtherObservations)
{
    int facade = 0;
    auto kept = center.addObserver(&facade, "a", nullptr, [&](const Notification&) { heard.push_back("a"); });
    center.addObserver(&facade, "b", nullptr, [&](const Notification&) { heard.push_back("b"); });
    auto byId = center.addObserver("c", [&](const Notification&) { heard.push_back("c"); });
    // Removes the one pairing of owner and name; the same owner's observation of "a" goes on until
    // its id is removed below.
    center.removeObserver(&facade, "b");
    center.removeObserver(byId);
    center.post("a");
    center.post("b");
    center.post("c");
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    center.removeObserver(kept);
    center.post("a");
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
}

TEST_F(NotificationCenterTest, PostsAndRegistrationsFromManyThreadsAreSafe)
{
    std::atomic<int> delivered{0};
    // Registered before the threads start, so it hears each of the 4 * 200 = 800 posts.
    NotificationRecorder recorder("work", center);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // Observers of other threads may be registered during a post as well, so the total
                // can exceed 800, and the counter is atomic because several threads raise it.
                auto id = center.addObserver("work", [&](const Notification&) { ++delivered; });
                center.post("work");
                center.removeObserver(id);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(recorder.count("work"), 800u);
    EXPECT_GE(delivered, 800);  // each post reaches at least its own poster's observer
}

}  // namespace
