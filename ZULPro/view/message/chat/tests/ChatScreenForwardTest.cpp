// Forwarding a message of the chat to a group chosen in the groups list, against the loopback
// company over real sockets.
#include <gtest/gtest.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/contants/GroupBoard_iPhone.h"
#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/tests/CompanyChatFixture.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITestDriver.h"

namespace {

using oskit::ui::UITestDriver;

using ChatScreenForwardTest = CompanyChatFixture;

// Four steps build on each other here: the cell's signal, the choice of "Groups", the tap in the
// groups list and the confirming OK. Each is asserted before the next, so a failure points at the
// step that broke.
TEST_F(ChatScreenForwardTest, AMessageForwardedToAChosenGroupGoesToThatGroup)
{
    storeText("m1", kBob, 1);
    open(conversation(kBob, "Bob Baker", "0"), {}, true);
    // The company's groups reach the store with the sign-in.
    ASSERT_TRUE(runUntil([] { return XJDataHelper::getGroupByID(std::string("g200")) != nullptr; }));

    window->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<BaseMessageCell_iPhone>(chat->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    // The signal is raised on the cell itself, so the test does not depend on how the cell's menu
    // is opened.
    cell->sendUISignal(BaseMessageCell_iPhone::SIGNAL_TRANSMENU);
    advance(500);
    answer("Groups");
    auto* groups = dynamic_cast<GroupBoard_iPhone*>(stack->topBoard());
    ASSERT_NE(groups, nullptr);
    EXPECT_TRUE(groups->isSelectMode());
    // Exactly one group also makes row 0, tapped below, the group whose name is checked here.
    ASSERT_EQ(groups->myOwnerGroupList().size(), 1u) << "alice owns the company's group";
    EXPECT_EQ(groups->myOwnerGroupList()[0]->name(), "Loopback Team");
    window->layoutIfNeeded();
    ASSERT_TRUE(UITestDriver::tap(*groups->tableView()->cellForRowAtIndexPath({0, 0})));
    advance(500);
    ASSERT_EQ(stack->topBoard(), chat.get());

    // The choice leads back to the chat, which then asks for confirmation; answer() below acts on
    // this same presented alert.
    auto* prompt = dynamic_cast<oskit::ui::UIAlertController*>(stack->presentedViewController().get());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->message(), "Are you sure to forward this message to Loopback Team?");
    answer("OK");
    // Declared outside the lambda so that the frames found by the last poll are still there for
    // the checks. Polling is needed because the frame travels over a socket.
    std::vector<testkit::MessagingFrame> frames;
    ASSERT_TRUE(runUntil([&] {
        frames = company.messaging().transport().receivedWithCode(XJCmdCode::CMD_GMSG());
        return !frames.empty();
    }));
    ASSERT_FALSE(frames[0].params.empty());
    EXPECT_EQ(frames[0].params[0], "g200");
    EXPECT_EQ(frames[0].props["subject"], "text m1");
}

}  // namespace
