// The favourites against the whole loopback company: alice collects a text, a picture and a file
// that bob sent; her favourites screen lists what the server keeps, fetches the picture from the
// company's file server and shows it; she forwards the text to bob, who is told of the new
// message and reads it, and then to their team's group; she deletes the picture, which the
// server then no longer lists.
#include <gtest/gtest.h>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/Collection/CollectDetailController.h"
#include "ZULPro/view/Collection/CollectListController.h"
#include "ZULPro/view/Collection/CollectPicCell.h"
#include "ZULPro/view/Collection/CollectShowType.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/GroupBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/ui/UITableViewRowAction.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/messaging/CompanyPeer.h"

using namespace oskit::ui;

namespace {

// The two ids tie three places together: the entry on the file server, the item inside bob's
// message and, for the picture, the thumbnail lookup. Each place has to use the same id or the
// download finds nothing.
constexpr const char* kPicture = "E2E-PIC-1";
constexpr const char* kFile = "E2E-FILE-1";

// Adds a second party to the loopback company. Alice works through the real screens, while bob is
// a bare protocol peer whose incoming notices the test reads directly.
class FavouritesEndToEndTest : public LoopbackCompanyFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because bob needs the company's host, port and domain. He
        // signs in before alice does, so he is already connected when her messages are sent.
        LoopbackCompanyFixture::SetUp();
        bob = std::make_unique<testkit::CompanyPeer>(company.host(), company.port());
        ASSERT_EQ(bob->signIn("bob", "demo", company.directory().domain, "1").cmdStatus, 0);
    }

    // Leaves the bytes on the company's file server under the id, as a sender's upload does.
    void leaveOnFileServer(const std::string& id, const std::string& name, const std::string& bytes)
    {
        // Name, size and digest are announced before any content is appended. The whole content
        // then goes in as one piece starting at offset 0.
        std::uint64_t offset = 0, upload = 0;
        const auto md5 = oskit::HexText::lowercase(oskit::Md5::digest(bytes));
        company.files().store().announce(id, name, bytes.size(), md5, offset, upload);
        company.files().store().append(id, upload, 0, bytes);
    }

    static std::shared_ptr<XJNormalMsg> fromBob(const std::string& body)
    {
        auto msg = std::make_shared<XJNormalMsg>();
        msg->setFromID("10002");
        msg->setFromName("Bob Baker");
        msg->setBody(body);
        return msg;
    }

    // Builds the markup for one attached file, with the id after the semicolon. For the budget
    // file the text between the tags is "budget.xlsx;E2E-FILE-1" and the size attribute is "4096".
    // The name goes in unescaped, so it must hold no quotes or markup characters.
    static std::string fileItem(const std::string& id, const std::string& name, std::size_t size, int type)
    {
        return "<File name=\"" + name + "\" size=\"" + std::to_string(size) + "\" type=\"" + std::to_string(type) + "\">" +
               name + ";" + id + "</File>";
    }

    // Gives the position of a kind in the list's parallel arrays, where kinds are kept as decimal
    // text. A kind that is not listed gives the array's size, which is no valid index, so callers
    // must ask only for kinds that are present.
    std::size_t indexOfKind(const CollectListController& list, long kind) const
    {
        const auto& kinds = list.typeArr();
        return static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), std::to_string(kind)) - kinds.begin());
    }

    std::unique_ptr<testkit::CompanyPeer> bob;
};

TEST_F(FavouritesEndToEndTest, CollectedTextPictureAndFileAreListedForwardedAndDeleted)
{
    // The picture is encoded once and the same bytes serve as the upload and as the expected
    // content later, so the digest comparison does not depend on the encoder giving the same
    // result twice.
    const auto picture = ZODUtility::imageFromColor_andSize(UIColor::colorWithRGBHex(0xD73C3D), {120, 80});
    const auto png = UIImagePNGRepresentation(*picture);
    const std::string pictureBytes(png.begin(), png.end());
    const std::string fileBytes(4096, 'x');
    // Both files are on the server before alice collects them, so the list can start its download
    // as soon as it shows the picture.
    leaveOnFileServer(kPicture, "pier.png", pictureBytes);
    leaveOnFileServer(kFile, "budget.xlsx", fileBytes);
    ASSERT_NO_FATAL_FAILURE(logIn("alice", "10001"));

    auto& im = XJIM::getInstance();
    im.saveCollectMsg(fromBob("<XTF><Text>Meet at nine</Text></XTF>"));
    im.saveCollectMsg(fromBob("<XTF>" + fileItem(kPicture, "pier.png", pictureBytes.size(), XJAttach::TYPE_SCREENSHOT()) + "</XTF>"));
    im.saveCollectMsg(fromBob("<XTF>" + fileItem(kFile, "budget.xlsx", fileBytes.size(), XJAttach::TYPE_FILE()) + "</XTF>"));
    // Saving finishes asynchronously. Waiting for all three confirmations means the list is opened
    // only after the server has answered each save.
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_SAVE_COLLECTMSG_DONE()) == 3; }));

    show(oskit::board::Board::board<oskit::board::Board>());
    auto list = std::make_shared<CollectListController>();
    stack->pushViewController_animated(list, false);
    ASSERT_TRUE(runUntil([&] { return list->collectArray().size() == 3; }));
    // Newest first: the file was collected last.
    EXPECT_EQ(list->typeArr(), (std::vector<std::string>{"3", "4", "0"}));

    // The picture is fetched by its row's layout record and shown once stored.
    ASSERT_TRUE(runUntil([&] {
        // The thumbnail is checked first, so the table is laid out only once there is something to
        // show. A row that does not exist yet counts as not ready, and the wait tries again.
        if (!MultimediaManager::sharedManager()->getThumbWithFileID(std::string(kPicture))) return false;
        window->layoutIfNeeded();
        auto row = std::dynamic_pointer_cast<CollectPicCell>(list->tableView()->cellForRowAtIndexPath({0, 2}));
        return row && row->imageView()->image() == MultimediaManager::sharedManager()->getThumbWithFileID(std::string(kPicture));
    }));
    // Compares the stored file with the uploaded bytes. A missing path or file falls back to the
    // empty text, which never equals a digest, so the check fails instead of crashing.
    const auto& pictureFrame = *list->cellFrameArr()[indexOfKind(*list, CollectShowType::PICTURE)];
    EXPECT_EQ(oskit::Md5::ofFile(pictureFrame.fileArray().front()->getRealPath().value_or("")).value_or(""),
              oskit::Md5::digest(pictureBytes));
    drawScreen("e2e-favourites");

    // The text goes to bob.
    list->tableView_didSelectRowAtIndexPath(*list->tableView(), {0, 4});
    advance(500);
    // The stack keeps the controller alive, so this plain pointer is usable only until the detail
    // screen is popped near the end of the test.
    auto* detail = dynamic_cast<CollectDetailController*>(stack->topViewController());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(tapText("Forward"));
    advance(500);
    ASSERT_NO_FATAL_FAILURE(answer("All Contacts"));
    ASSERT_NE(dynamic_cast<XJOrganizationsBoard_iPhone*>(stack->topViewController()), nullptr);
    // Bob is picked in the organisation, in alice's own department; the picker closes itself.
    const auto& directory = company.directory();
    // The first directory user is alice and the second is bob. Taking the names from the directory
    // keeps the taps in step with what the screens are given to show.
    const auto* department = directory.unitById(directory.users[0].unit);
    ASSERT_NE(department, nullptr);
    // The tap itself is the condition: it fails while the entry is not on screen yet, and the
    // first tap that lands ends the wait.
    ASSERT_TRUE(runUntil([&] { return tapText(department->name); }));
    advance(500);
    ASSERT_TRUE(runUntil([&] { return tapText(directory.users[1].name); }));
    advance(500);
    // Being back on the same detail object shows that the picker closed and that no second detail
    // screen was pushed.
    EXPECT_EQ(stack->topViewController(), detail);
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("Are you sure to forward this message to " + directory.users[1].name + "?"), nullptr);
    ASSERT_TRUE(tapText("OK"));
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_MSG_SENDOK()) > 0; }));
    ASSERT_TRUE(detail->transMsgID().has_value());
    advance(20);
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("Forward successfully"), nullptr);
    drawScreen("e2e-favourite-forwarded");

    const auto told = bob->next(XJCmdCode::CMD_NTE_MSG());
    ASSERT_TRUE(told.has_value());
    ASSERT_GE(told->params.size(), 2U);
    EXPECT_EQ(told->params[1], "10001");
    // The first parameter of the notice identifies the message. Bob hands it back in his read
    // request and gets the text in the reply.
    const auto fetched = bob->ask(testkit::CompanyPeer::frame(XJCmdCode::CMD_RCM(), {told->params[0]}));
    ASSERT_TRUE(fetched.has_value());
    EXPECT_NE(fetched->content.find("Meet at nine"), std::string::npos) << fetched->content;

    // A user chosen and not confirmed gives way to the group chosen next: the group gets it.
    auto bobUser = std::make_shared<XJUser>();
    bobUser->setID("10002");
    bobUser->setName("Bob Baker");
    // The choice is handed straight to the detail screen, without going through the picker again.
    // Cancelling then leaves a chosen user behind who must not receive the next forward.
    detail->confirmForwardToUser(bobUser);
    advance(500);
    ASSERT_TRUE(tapText("Cancel"));
    advance(500);
    ASSERT_TRUE(tapText("Forward"));
    advance(500);
    ASSERT_NO_FATAL_FAILURE(answer("Groups"));
    EXPECT_NE(dynamic_cast<GroupBoard_iPhone*>(stack->topViewController()), nullptr);
    // Only the opening of the group board is checked. It is popped again and the group is handed
    // over directly, so the detail screen is on top when the question appears.
    stack->popViewControllerAnimated(false);
    advance(500);
    auto team = std::make_shared<XJGroup>();
    team->setID("g200");
    team->setName("Loopback Team");
    detail->confirmForwardToGroup(team);
    advance(500);
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("Are you sure to forward this message to Loopback Team?"), nullptr);
    ASSERT_TRUE(tapText("OK"));
    // The send to bob already left one confirmation in the count, so the group's send is
    // recognised by a second one.
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_MSG_SENDOK()) > 1; }));
    const auto toTeam = bob->next(XJCmdCode::CMD_NTE_GMSG());
    ASSERT_TRUE(toTeam.has_value());
    // The group notice carries the group in parameter 0, the message id in 2 and the sender in 3,
    // so at least four are needed before they are read.
    ASSERT_GE(toTeam->params.size(), 4U);
    EXPECT_EQ(toTeam->params[0], "g200");
    EXPECT_EQ(toTeam->params[3], "10001");
    // The detail screen's message id now belongs to the group message and no longer to the one
    // sent to bob.
    EXPECT_EQ(detail->transMsgID(), toTeam->params[2]);
    // Checked after the group notice has arrived, so a direct message sent to the cancelled user
    // along with it would show up within this wait.
    EXPECT_FALSE(bob->next(XJCmdCode::CMD_NTE_MSG(), 300).has_value()) << "bob alone got nothing more";

    // The picture is deleted on the server; the list follows the server's new list.
    stack->popViewControllerAnimated(false);
    advance(500);
    // Favourites sit on the even table rows, so an index is doubled: the picture at index 1 is row
    // 2, just as the text at index 2 was row 4.
    const long pictureRow = static_cast<long>(indexOfKind(*list, CollectShowType::PICTURE)) * 2;
    auto actions = list->tableView_editActionsForRowAtIndexPath(*list->tableView(), {0, pictureRow});
    ASSERT_EQ(actions.size(), 1U);
    actions.front()->perform({0, pictureRow});
    ASSERT_TRUE(runUntil([&] { return list->collectArray().size() == 2; }));
    EXPECT_EQ(list->typeArr(), (std::vector<std::string>{"3", "0"}));
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("Delete successfully"), nullptr);
}

}  // namespace
