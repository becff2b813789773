// The conversation list's data and its messaging events, offline: the list, its order and
// footer, the badges, the collapsing of bursts, sound, vibration and local notifications, the
// banner and meeting invitations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "ZULPro/common/GroupMsgHideFlagManager.h"
#include "ZULPro/view/message/ChatCell_iPhone.h"
#include "ZULPro/view/message/NetWorkStatusView_iPhone.h"
#include "ZULPro/common/TopChatModel.h"
#include "ZULPro/view/message/tests/MessageListFixture.h"
#include "oskit/board/ActiveRecordQuery.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using testing::ElementsAre;

// Drives the conversation list through the local store and posted notifications, with no session
// signed in. Tests write messages or settings, show the board, post an event and advance the
// fixture's clock, because the board reacts after short delays. They then compare the board's
// array, its cells, the icon badge and the running totals of sounds, vibrations and local
// notifications. Most timings are chosen just before and just after a delay ends, so changing one
// advance() shifts the checks that follow it.
class ChatBoardListTest : public MessageListFixture {
protected:
    static std::vector<std::string> ids(const ChatBoard_iPhone& board)
    {
        // Keeps the board's own order, so one comparison checks both membership and sorting. A
        // conversation without an ID shows up as an empty string instead of being skipped.
        std::vector<std::string> result;
        for (const auto& conversation : board.conversationArray()) result.push_back(conversation->ID().value_or(""));
        return result;
    }

    // std::any keeps the exact type it is given, so callers must pass what the observer expects,
    // for example a std::string and not a literal, which would be held as a const char*. Passing
    // {} sends an empty object.
    static void post(const std::string& name, std::any object)
    {
        oskit::NotificationCenter::defaultCenter().post(name, std::move(object));
    }

    static std::size_t sounds() { return NewMessageChime::heard(); }
    static std::size_t vibrations() { return played(oskit::device::kSystemSoundID_Vibrate); }
};

TEST_F(ChatBoardListTest, AnEmptyListShowsItsTipAndTheFirstConversationReplacesIt)
{
    auto board = showList();
    EXPECT_EQ(root->autoLogins, 1) << "opened while signed out";
    EXPECT_EQ(board->netStatusView()->status()->text(), "Connecting");
    EXPECT_EQ(board->navigationItem()->titleView(), board->netStatusView());
    ASSERT_NE(oskit::ui::UITestDriver::findViewWithText("No new messages"), nullptr);
    drawScreen("empty-list");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("empty_list"));

    storeReceived("u2", "Bo", START_MICROS - 1000, "hi");
    // Nothing was posted for the stored message, so the board has to be told to read the store
    // again.
    board->reloadView();
    EXPECT_EQ(oskit::ui::UITestDriver::findViewWithText("No new messages"), nullptr);
    EXPECT_THAT(ids(*board), ElementsAre("u2"));
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("list_first_conversation"));
    EXPECT_EQ(oskit::ui::UIApplication::sharedApplication().applicationIconBadgeNumber(), 1);
}

TEST_F(ChatBoardListTest, PinnedChatsComeFirstEachPartNewestFirst)
{
    storeReceived("a", "A", START_MICROS - 5000, "1");
    storeReceived("b", "B", START_MICROS - 4000, "2");
    storeReceived("c", "C", START_MICROS - 3000, "3");
    storeReceived("d", "D", START_MICROS - 2000, "4");
    storeReceived("e", "E", START_MICROS - 1000, "5");
    TopChatModel::sharedInstance().reloadData();
    TopChatModel::sharedInstance().setUserTopChat_withStatus("a", true);
    TopChatModel::sharedInstance().setUserTopChat_withStatus("c", true);
    auto board = showList();
    // Pinned c (3000 before the start) is newer than pinned a (5000 before), so they lead as c, a.
    // The rest follow by date: e at 1000, d at 2000, b at 4000 before.
    EXPECT_THAT(ids(*board), ElementsAre("c", "a", "e", "d", "b"));
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("list_pinned_first"));
}

TEST_F(ChatBoardListTest, ABurstOfMessagesRebuildsOnceAndSoundsOnceHalfASecondAfterTheLast)
{
    auto board = showList();
    // Showing the list may already have rebuilt it, so the test counts from here instead of from
    // zero.
    const std::size_t rebuilt = board->rebuildCount();
    // Posts fall at 0, 20, and so on up to 380 ms, and the loop ends at 400 ms. Each gap is far
    // shorter than the half-second pause, so every message restarts the wait.
    for (int i = 0; i < 20; ++i) {
        auto msg = storeReceived("u2", "Bo", START_MICROS + i, "m" + std::to_string(i));
        post(XJActions::ACTION_MSG_RECEIVED(), msg);
        advance(20);
    }
    // The last one was handled 10 ms after it came, at 390 ms; its reaction runs at 890 ms.
    advance(489);
    EXPECT_EQ(board->rebuildCount(), rebuilt) << "still waiting for the burst to end";
    EXPECT_EQ(sounds(), 0u);
    // The loop's 400 ms and the 489 ms above make 889 ms, one short of the reaction. These two
    // cross it to 891 ms.
    advance(2);
    EXPECT_EQ(board->rebuildCount(), rebuilt + 1);
    EXPECT_EQ(sounds(), 1u);
    EXPECT_EQ(vibrations(), 1u);
    EXPECT_EQ(localNotifications(), 0u) << "the app is active";
}

// While the list shows, a message read on another device or acknowledged as received changes
// its row's count and the app's badge at once, without the list being opened again.
TEST_F(ChatBoardListTest, MessagesReadElsewhereOrAcknowledgedUpdateTheShownCountsAndBadge)
{
    const auto first = storeReceived("u2", "Bo", START_MICROS - 3000, "one");
    const auto second = storeReceived("u2", "Bo", START_MICROS - 2000, "two");
    storeGroup("g1", "Team", XJGroup::TYPE_FIXGROUP());
    auto inGroup = groupMessage("g1", false);
    inGroup->setDate(std::to_string(START_MICROS - 1000));
    ASSERT_TRUE(XJDataHelper::insertGMsg(*inGroup));
    // Inserting the message and updating the recent conversation are separate steps, and the
    // group's row is prepared with both. The date is set before either, so both use the same one.
    XJDataHelper::updateRecentByGroupMsg_needCheckTime(*inGroup, false);
    auto board = showList();
    auto& application = oskit::ui::UIApplication::sharedApplication();
    // Two unread messages from Bo and one in the group make three.
    ASSERT_EQ(application.applicationIconBadgeNumber(), 3);

    // The unread number each row shows; empty when it shows none.
    const auto shownUnread = [&] {
        std::map<std::string, std::string> shown;
        // Reads the cells and not the conversations' counts, so a board that updates its data but
        // leaves a visible row stale fails here.
        for (long row = 0; row < board->tableView()->numberOfRowsInSection(0); ++row) {
            auto cell = board->tableView()->cellForRowAtIndexPath({0, row});
            // A row whose cell or tagged chat view is not found is left out of the map. The
            // comparison then fails, since the expected maps name both conversations.
            auto* chat = cell ? dynamic_cast<ChatCell_iPhone*>(
                                    cell->contentView()->viewWithTag(ChatBoard_iPhone::CHAT_CELL_TAG).get())
                              : nullptr;
            if (chat) shown[board->conversationArray()[std::size_t(row)]->ID().value_or("")] =
                chat->unread()->isHidden() ? "" : chat->unread()->text();
        }
        return shown;
    };
    ASSERT_EQ(shownUnread(), (std::map<std::string, std::string>{{"u2", "2"}, {"g1", "1"}}));
    // The tab bar's badge follows the icon's when it is told.
    oskit::NotificationRecorder tabBadgeTold(AppRootBoard::BADGE_CHANGE());

    // One step of the sequence: a change to the store, the event that announces it, and the badge
    // and row counts expected afterwards.
    struct Reading {
        const char* what;
        std::string event;
        std::function<void()> read;
        long badge;
        std::map<std::string, std::string> rows;
    };
    // The steps build on each other and must stay in this order: the badge goes from 3 to 2, 1 and
    // 0 as each message leaves the unread count.
    for (const Reading& reading : {
             Reading{"Bo's first message read on the computer", XJActions::ACTION_NOTIFY_PLATFORM_OPENMSG_DONE(),
                     [&] { XJDataHelper::updateNormalMsgState_withState(first->id(), XJMessage::MSG_STATUS_RECEIVEACKED()); },
                     2, {{"u2", "1"}, {"g1", "1"}}},
             Reading{"the group's message read on the computer", XJActions::ACTION_NOTIFY_PLATFORM_OPENGMSG_DONE(),
                     [&] { XJDataHelper::updateGroupMsgState_withState(inGroup->id(), XJMessage::MSG_STATUS_RECEIVEACKED()); },
                     1, {{"u2", "1"}, {"g1", ""}}},
             Reading{"Bo's second message acknowledged", XJActions::ACTION_OPENMSG_DONE(),
                     [&] { XJDataHelper::updateNormalMsgState_withState(second->id(), XJMessage::MSG_STATUS_RECEIVEACKED()); },
                     0, {{"u2", ""}, {"g1", ""}}},
         }) {
        SCOPED_TRACE(reading.what);
        // The store changes before the event is posted. The event carries no object, so the board
        // can learn the new counts only by reading them again.
        reading.read();
        post(reading.event, {});
        advance(600);
        EXPECT_EQ(application.applicationIconBadgeNumber(), reading.badge);
        EXPECT_EQ(tabBadgeTold.count(AppRootBoard::BADGE_CHANGE()), 1u);
        // Emptied after each step, so the count of one above means one announcement per event and
        // not a total over the loop.
        tabBadgeTold.clear();
        EXPECT_EQ(shownUnread(), reading.rows);
    }
}

TEST_F(ChatBoardListTest, AMutedGroupIsSilentUnlessItMentionsTheUser)
{
    GroupMsgHideFlagManager::sharedInstance().setGroupMsgHideFlag_andHideFlag("g1", 1);
    auto& application = oskit::ui::UIApplication::sharedApplication();
    // In the background a message can raise a local notification, which the active app does not.
    // Without this step the zero below would prove nothing about muting.
    application.resignActive();
    application.enterBackground();
    showList();
    post(XJActions::ACTION_GMSG_RECEIVED(), groupMessage("g1", false));
    advance(600);
    EXPECT_EQ(sounds(), 0u);
    EXPECT_EQ(vibrations(), 0u);
    EXPECT_EQ(localNotifications(), 0u);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0) << "the list still refreshed its badges";

    // Lets more than the one-second gap between notifications pass, so the mention is judged on
    // its own and not held back by the earlier message.
    advance(2000);
    // The same muted group, but this message mentions the user, which overrides the mute for the
    // sound, the vibration and the notification.
    post(XJActions::ACTION_GMSG_RECEIVED(), groupMessage("g1", true));
    advance(600);
    EXPECT_EQ(sounds(), 1u);
    EXPECT_EQ(vibrations(), 1u);
    ASSERT_EQ(localNotifications(), 1u);
    EXPECT_EQ(oskit::device::LocalNotifications::shared().scheduledLocalNotifications()[0].notification.alertBody,
              "Gus:hello all");
}

TEST_F(ChatBoardListTest, LocalNotificationsInTheBackgroundAreAtLeastOneSecondApart)
{
    auto& application = oskit::ui::UIApplication::sharedApplication();
    showList();
    application.resignActive();
    application.enterBackground();
    auto first = storeReceived("u2", "Bo", START_MICROS, "one");
    post(XJActions::ACTION_MSG_RECEIVED(), first);
    advance(800);
    post(XJActions::ACTION_MSG_RECEIVED(), storeReceived("u2", "Bo", START_MICROS + 1, "two"));
    // The notification is already there 100 ms after a message, so it does not wait for the
    // half-second pause that delays the sound.
    advance(100);
    EXPECT_EQ(localNotifications(), 1u) << "0.8 s apart";
    advance(1100);
    // Arrives at 2000 ms: 2 s after the message that was notified at 0 and 1.2 s after the one
    // suppressed at 800 ms, so it is far enough from both.
    post(XJActions::ACTION_MSG_RECEIVED(), storeReceived("u2", "Bo", START_MICROS + 2, "three"));
    advance(100);
    EXPECT_EQ(localNotifications(), 2u) << "1.2 s after the second";

    // An outgoing message, or one already acknowledged, only refreshes the list.
    auto outgoing = storeReceived("u3", "Cy", START_MICROS + 3, "mine");
    outgoing->setComingType(XJMessage::MSGCOMING_OUT());
    // Without this wait the one-second spacing alone could keep the count at 2, and the check
    // would say nothing about outgoing or acknowledged messages.
    advance(2000);
    post(XJActions::ACTION_MSG_RECEIVED(), outgoing);
    post(XJActions::ACTION_MSG_RECEIVED(), storeReceived("u4", "Di", START_MICROS + 4, "seen", false));
    advance(600);
    EXPECT_EQ(localNotifications(), 2u);
}

TEST_F(ChatBoardListTest, TheBannerFollowsTheConnectionAndTheSessionsEndReturnsToTheFirstBoard)
{
    auto board = showList();
    post(XJActions::ACTION_CONNECT_FAILED(), {});
    advance(10);
    EXPECT_EQ(board->netStatusView()->status()->text(), "Not connected");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("list_not_connected"));
    // The banner goes through its states in order: a login replaces "Not connected" with the
    // fetching text, and the finished fetch of user information then brings the plain title.
    post(ChatBoard_iPhone::LOGIN_OK(), {});
    advance(10);
    EXPECT_EQ(board->netStatusView()->status()->text(), "Getting message...");
    post(XJActions::ACTION_GET_ALL_USERSINFO_DONE(), {});
    advance(20);
    EXPECT_EQ(board->netStatusView()->status()->text(), "Message");
    drawScreen("banner-message");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("banner_message"));

    // A second board is put on top so that the return to the first one can be seen as the stack's
    // size dropping from 2 to 1.
    ASSERT_TRUE(stack->pushBoard_animated(oskit::board::Board::board(), false));
    advance(0);
    post(XJActions::ACTION_NOTIFY_USEROUT_DONE(), std::string("elsewhere"));
    // The return happens 100 ms after the session's end is announced: both boards are still there
    // at 99 ms, and one millisecond later only the first remains.
    advance(99);
    EXPECT_EQ(stack->boards().size(), 2u);
    advance(1);
    EXPECT_EQ(stack->boards().size(), 1u);
}

TEST_F(ChatBoardListTest, MeetingInvitationsAreStoredWithTheirInviteesAndBadOnesAreNot)
{
    // The invitations are kept in the user's local database, which has to be open before they are
    // posted and queried.
    ASSERT_TRUE(LoginModel::sharedInstance()->openUserLocalDatabase());
    // u2 is a colleague (placed in a unit of the organisation); u9 is in no unit.
    XJRelation colleague;
    colleague.setType(XJRelation::TYPE_ORG());
    colleague.setParentID("d1");
    colleague.setUserID("u2");
    XJDataHelper::insertRelation(colleague);
    XJOrganize unit;
    unit.setID("d1");
    unit.setName("Unit");
    XJDataHelper::insertOrganize(unit);
    showList();
    // Receivers are optional so that a missing list can be told from an empty one. The default
    // body holds the meeting id and the password, separated by a semicolon.
    auto invitation = [](std::optional<std::string> receivers, std::string sendID, std::string guid,
                         std::string body = "1000042;012345") {
        auto cmd = std::make_shared<XJAVCmd>();
        cmd->setCmdName("MeetReq");
        cmd->setCmdGuid(guid);
        cmd->setSendID(sendID);
        cmd->setSendName("Bo");
        cmd->setReceivedID(receivers);
        cmd->setBody(body);
        return cmd;
    };
    // Entries are separated by "|" and split at "@" into user and ssid. "u1;x@s1" gives u1 and s1
    // because the user part is cut at the semicolon, "u2@s2" gives u2 and s2, and "bad" has no "@"
    // and is dropped.
    post(XJActions::ACTION_NTE_AV_MEETING_DONE(), invitation("u1;x@s1|u2@s2|bad", "u2", "g1"));
    // A missing receiver list and, in the next call, an empty sender keep an invitation out of the
    // store. The one after that has an empty receiver list and is stored.
    post(XJActions::ACTION_NTE_AV_MEETING_DONE(), invitation(std::nullopt, "u2", "g2"));
    post(XJActions::ACTION_NTE_AV_MEETING_DONE(), invitation("u1@s1", "", "g3"));
    post(XJActions::ACTION_NTE_AV_MEETING_DONE(), invitation("", "u2", "g4"));
    // Refused: a sender outside the organisation, bodies that name no meeting id and password.
    post(XJActions::ACTION_NTE_AV_MEETING_DONE(), invitation("u1@s1", "u9", "g5"));
    post(XJActions::ACTION_NTE_AV_MEETING_DONE(), invitation("u1@s1", "u2", "g6", "m42;pw;more"));
    post(XJActions::ACTION_NTE_AV_MEETING_DONE(), invitation("u1@s1", "u2", "g7", "1' OR 1=1;x"));
    // The same invitation again is stored once.
    post(XJActions::ACTION_NTE_AV_MEETING_DONE(), invitation("u1@s1", "u2", "g1", "1000043;1"));
    advance(600);
    const auto stored = oskit::board::ActiveRecordQuery<MeetingModel>().orderBy("uid").fetch();
    ASSERT_TRUE(stored.succeed);
    // Of the eight invitations posted, only g1 and g4 are kept.
    ASSERT_EQ(stored.records.size(), 2u);
    EXPECT_EQ(stored.records[0].guid, "g1");
    EXPECT_EQ(stored.records[0].receiveUsers, "u1;u2");
    EXPECT_EQ(stored.records[0].receiveSSIDs, "s1;s2");
    // The id from the first delivery: the repeat of g1 carried 1000043 and must not overwrite it.
    EXPECT_EQ(stored.records[0].meetingID, "1000042");
    // The password is kept as text, or its leading zero would be lost.
    EXPECT_EQ(stored.records[0].meetingPwd, "012345");
    EXPECT_EQ(stored.records[1].guid, "g4");
    EXPECT_EQ(stored.records[1].receiveUsers, "");
    // All eight were posted without moving the clock, so they form one burst and sound once.
    EXPECT_EQ(sounds(), 1u);
}

}  // namespace
