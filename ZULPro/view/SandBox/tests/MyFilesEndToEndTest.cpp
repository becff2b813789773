// "My files" against the whole loopback company: bob sends alice a file over the company's
// messaging server; her client stores the message, and her files list shows the file under the
// day it came. She opens it, fetches it from the company's file server, previews it, and deletes
// her copy again, after which the file is listed as not downloaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/SandBox/MyFileBoard_iPhone.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachPreviewController.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITableViewRowAction.h"
#include "testing/messaging/CompanyPeer.h"

namespace fs = std::filesystem;

namespace {

// One id runs through the whole test: the file server stores the bytes under it, bob's message
// carries it after the file name, and alice's client fetches by it.
constexpr const char* kFile = "E2E-NOTES-1";

class MyFilesEndToEndTest : public LoopbackCompanyFixture {};

TEST_F(MyFilesEndToEndTest, AFileBobSentIsListedOpenedPreviewedAndItsCopyDeleted)
{
    const std::string bytes = "Agenda\n1. Budget\n2. Travel\n";
    std::uint64_t offset = 0, upload = 0;
    // Announcing comes first because it fills in upload, the number append needs. Both happen
    // before bob sends anything, so the bytes are already on the server when alice asks for them.
    company.files().store().announce(kFile, "notes.txt", bytes.size(), oskit::HexText::lowercase(oskit::Md5::digest(bytes)), offset,
                                     upload);
    company.files().store().append(kFile, upload, 0, bytes);
    ASSERT_NO_FATAL_FAILURE(logIn("alice", "10001"));

    testkit::CompanyPeer bob(company.host(), company.port());
    ASSERT_EQ(bob.signIn("bob", "demo", company.directory().domain, "4").cmdStatus, 0);
    // The text inside the item is the file's name, a semicolon and its id, here
    // notes.txt;E2E-NOTES-1. The size is taken from the bytes, 7 + 10 + 10 = 27, so it agrees with
    // what was announced to the store.
    const std::string item = "<File name=\"notes.txt\" size=\"" + std::to_string(bytes.size()) + "\" type=\"0\">notes.txt;" + kFile +
                             "</File>";
    const auto sent = bob.ask(testkit::CompanyPeer::frame(XJCmdCode::CMD_MSG(), {"10001@LOOPBACK", "Receiver"},
                                                          {{"MsgID", "e2e-file"}, {"Subject", "[File]"}, {"MsgType", "0"},
                                                           {"MsgFlag", "0"}, {"Content-Type", XJMessage::CONTENT_TYPE_XTF()}},
                                                          "<XTF>" + item + "</XTF>"));
    ASSERT_TRUE(sent && sent->cmdStatus == 0);
    // Bob's status 0 says only that the server took the message. Alice's client receives and
    // stores it in its own time, so the test waits for the attachment to reach her database before
    // opening a list that reads from it.
    ASSERT_TRUE(runUntil([] { return !XJDataHelper::getAllAttachs().empty(); }));

    auto files = oskit::board::Board::board<MyFileBoard_iPhone>();
    show(files);
    // Entries are grouped by day, so one stored file means one group. The assertion also guards
    // the front calls on the next line, which need a list that is not empty.
    ASSERT_EQ(files->fileArray().size(), 1U);
    const auto model = files->fileArray().front()->attachModelArray.front();
    EXPECT_EQ(model->attach->name(), "notes.txt");
    // The row shows the sender's full name, not the account name bob that he signed in with.
    EXPECT_EQ(model->sendName, "Bob Baker");
    drawScreen("e2e-my-files");

    // The selection is passed straight to the board instead of being tapped on screen. The 500
    // that follows lets the push finish, so that the detail board is on top when it is looked up.
    files->tableView_didSelectRowAtIndexPath(*files->tableView(), {0, 0});
    advance(500);
    auto* detail = dynamic_cast<AttachDetailBoard_iPhone*>(stack->topViewController());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(tapText(detail->downloadTitle()));
    // The button's title doubles as the download's state: it is tapped under whatever title it has
    // first, and the change to this one marks the end of the fetch.
    ASSERT_TRUE(runUntil([&] { return detail->downloadTitle() == "Click to view"; }));
    // Read only now, since the path is wanted once the copy is on disk. It is kept in a variable
    // because the end of the test checks that this same path is gone.
    const auto copy = XJDataHelper::getAllAttachs().front()->getRealPath().value_or("");
    EXPECT_EQ(oskit::Md5::ofFile(copy).value_or(""), oskit::Md5::digest(bytes));
    ASSERT_TRUE(tapText("Click to view"));
    advance(500);
    auto* preview = dynamic_cast<AttachPreviewController*>(stack->topViewController());
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->webView(), nullptr);
    // The script below reads the page's content, so the page must have been drawn once before it
    // is asked.
    ASSERT_TRUE(runUntil([&] { return preview->webView()->snapshot() != nullptr; }));
    // Empty until the script has answered. The callback writes to it by reference, so the wait
    // below must succeed before the value is read; an answer without a result still fills it, with
    // a marker that fails the comparison instead of leaving the wait to run out.
    std::optional<std::string> shown;
    preview->webView()->evaluateJavaScript("document.querySelector('pre').textContent",
                                           [&](std::optional<std::string> json, std::optional<std::string>) {
                                               shown = json.value_or("<none>");
                                           });
    ASSERT_TRUE(runUntil([&] { return shown.has_value(); }));
    // The web view answers in JSON, so the expected text is written as JSON too: the line break
    // after Agenda becomes a backslash and an n, and the whole stands in quotes.
    EXPECT_EQ(*shown, oskit::JsonText::write(Json::Value(bytes)));
    drawScreen("e2e-my-files-preview");
    // Two screens were pushed, the detail and the preview, so two pops lead back to the list, each
    // given time to finish before the next.
    stack->popViewControllerAnimated(false);
    advance(500);
    stack->popViewControllerAnimated(false);
    advance(500);
    ASSERT_EQ(stack->topViewController(), files.get());

    // The list was built before the download, so it is refreshed to take in the attachment's new
    // state before the row is asked for its actions.
    files->refresh(MyFileBoard_iPhone::ALL);
    const auto actions = files->tableView_editActionsForRowAtIndexPath(*files->tableView(), {0, 0});
    ASSERT_EQ(actions.size(), 1U);
    // Performing the action only raises the question; the copy goes after OK is answered.
    actions.front()->perform({0, 0});
    advance(500);
    ASSERT_NO_FATAL_FAILURE(answer("OK"));
    EXPECT_FALSE(fs::exists(copy));
    // The attachment's record outlives the copy: it can still be read from the database, with its
    // status back at 0.
    EXPECT_EQ(XJDataHelper::getAllAttachs().front()->status(), 0);
    EXPECT_EQ(files->tableView()->numberOfRowsInSection(0), 0);
}

// A file forwarded from a group to a person, or from a person to a group, is the forwarded
// message's own: the files list still shows it, as its sender's, once the chat it came from is
// cleared.
TEST_F(MyFilesEndToEndTest, AForwardedFileIsListedAsTheForwardsOnceItsSourceIsGone)
{
    // A message is sent once the organisation, the sender among it, is stored.
    ASSERT_NO_FATAL_FAILURE(logIn("alice", "10001", [] {
        const auto bob = XJDataHelper::getUserByID("10002");
        return bob && bob->ID().has_value();
    }));
    const auto bob = XJDataHelper::getUserByID("10002");
    // The group exists only in memory here; its id and name are all that the test gives the
    // forward to work with.
    auto team = std::make_shared<XJGroup>();
    team->setID(std::string("g200"));
    team->setName(std::string("Loopback Team"));

    const struct {
        const char* what;
        std::string type;  // the source message's
    } cases[] = {{"group to person", XJMessage::MSGTYPE_GROUP()}, {"person to group", XJMessage::MSGTYPE_MSG()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool fromGroup = c.type == XJMessage::MSGTYPE_GROUP();
        // Each case has its own file id because both run against the same database: what the first
        // leaves behind must not be counted in the second.
        const std::string fileID = fromGroup ? "FWD-FROM-GROUP" : "FWD-FROM-PERSON";
        const std::string name = fileID + ".txt";
        std::shared_ptr<XJMessage> source;
        // The concrete class has to follow the flag, as the casts at the inserts below rely on it:
        // a group message goes in through insertGMsg, a personal one through insertNormalMsg.
        if (fromGroup) {
            auto msg = std::make_shared<XJGroupMsg>();
            msg->setGroupID(std::string("g200"));
            source = msg;
        } else {
            source = std::make_shared<XJNormalMsg>();
        }
        source->setId("src-" + fileID);
        source->setFromID(std::string("10002"));
        source->setFromName(std::string("Bob Baker"));
        source->setType(c.type);
        source->setDate(std::string("1700000000000000"));
        source->setSubject(std::string("[File]"));
        source->setContentType(XJMessage::CONTENT_TYPE_XTF());
        source->setBody("<XTF><File name=\"" + name + "\" size=\"5\" type=\"0\">" + name + ";" + fileID + "</File></XTF>");
        source->setStatus(XJMessage::MSG_STATUS_RECEIVED());
        if (fromGroup) {
            ASSERT_TRUE(XJDataHelper::insertGMsg(static_cast<const XJGroupMsg&>(*source)));
        } else {
            ASSERT_TRUE(XJDataHelper::insertNormalMsg(static_cast<XJNormalMsg&>(*source)));
        }
        // The message was put into the database directly and not received, so its attachment is
        // entered by hand as well. The id, name and size repeat those in the body, and the message
        // id and type tie it to the source.
        XJAttach file;
        file.setId(fileID);
        file.setMsgID(source->id());
        file.setMsgType(c.type);
        file.setName(name);
        file.setSize(5);
        file.setType(XJAttach::TYPE_FILE());
        file.setStatus(0);
        XJDataHelper::insertAttach(file);

        // Both arms are converted to the base pointer so that the conditional has a single type.
        const auto forwarded = fromGroup ? std::shared_ptr<XJMessage>(XJIM::getInstance().tranMessage_toUser(source, bob))
                                         : std::shared_ptr<XJMessage>(XJIM::getInstance().tranMessage_toGroup(source, team));
        ASSERT_NE(forwarded, nullptr);
        // Deleting has to follow the forward, which is made from the source. From here on, the
        // file can be listed only through what the forward stored.
        if (fromGroup) {
            XJDataHelper::deleteGroupMsgsByIdList({*source->id()});
        } else {
            XJDataHelper::deleteNormalMsgsByIdList({*source->id()});
        }
        advance(500);

        auto files = oskit::board::Board::board<MyFileBoard_iPhone>();
        show(files);
        std::vector<std::string> listed;
        // Every day is searched, so the check does not depend on the day the forward falls under.
        // Names are collected, not just looked for, so that a double entry shows up too.
        for (const auto& day : files->fileArray()) {
            for (const auto& model : day->attachModelArray) {
                if (model->attach->id() == fileID) listed.push_back(model->sendName);
            }
        }
        // Exactly one entry, under the forwarder's name: an empty list, a second entry or Bob
        // Baker as the sender would each fail.
        EXPECT_EQ(listed, std::vector<std::string>{"Alice Archer"});
        stack->popViewControllerAnimated(false);
        advance(500);
    }
}

}  // namespace
