// "My files" against the whole loopback company: bob sends alice a file over the company's
// messaging server; her client stores the message, and her files list shows the file under the
// day it came. She opens it, fetches it from the company's file server, previews it, and deletes
// her copy again, after which the file is listed as not downloaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "IMSDK/databases/XJDataHelper.h"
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

constexpr const char* kFile = "E2E-NOTES-1";

class MyFilesEndToEndTest : public LoopbackCompanyFixture {};

TEST_F(MyFilesEndToEndTest, AFileBobSentIsListedOpenedPreviewedAndItsCopyDeleted)
{
    const std::string bytes = "Agenda\n1. Budget\n2. Travel\n";
    std::uint64_t offset = 0, upload = 0;
    company.files().store().announce(kFile, "notes.txt", bytes.size(), oskit::HexText::lowercase(oskit::Md5::digest(bytes)), offset,
                                     upload);
    company.files().store().append(kFile, upload, 0, bytes);
    ASSERT_NO_FATAL_FAILURE(logIn("alice", "10001"));

    testkit::CompanyPeer bob(company.host(), company.port());
    ASSERT_EQ(bob.signIn("bob", "demo", company.directory().domain, "4").cmdStatus, 0);
    const std::string item = "<File name=\"notes.txt\" size=\"" + std::to_string(bytes.size()) + "\" type=\"0\">notes.txt;" + kFile +
                             "</File>";
    const auto sent = bob.ask(testkit::CompanyPeer::frame(XJCmdCode::CMD_MSG(), {"10001@LOOPBACK", "Receiver"},
                                                          {{"MsgID", "e2e-file"}, {"Subject", "[File]"}, {"MsgType", "0"},
                                                           {"MsgFlag", "0"}, {"Content-Type", XJMessage::CONTENT_TYPE_XTF()}},
                                                          "<XTF>" + item + "</XTF>"));
    ASSERT_TRUE(sent && sent->cmdStatus == 0);
    ASSERT_TRUE(runUntil([] { return !XJDataHelper::getAllAttachs().empty(); }));

    auto files = oskit::board::Board::board<MyFileBoard_iPhone>();
    show(files);
    ASSERT_EQ(files->fileArray().size(), 1U);
    const auto model = files->fileArray().front()->attachModelArray.front();
    EXPECT_EQ(model->attach->name(), "notes.txt");
    EXPECT_EQ(model->sendName, "Bob Baker");
    drawScreen("e2e-my-files");

    files->tableView_didSelectRowAtIndexPath(*files->tableView(), {0, 0});
    advance(500);
    auto* detail = dynamic_cast<AttachDetailBoard_iPhone*>(stack->topViewController());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(tapText(detail->downloadTitle()));
    ASSERT_TRUE(runUntil([&] { return detail->downloadTitle() == "Click to view"; }));
    const auto copy = XJDataHelper::getAllAttachs().front()->getRealPath().value_or("");
    EXPECT_EQ(oskit::Md5::ofFile(copy).value_or(""), oskit::Md5::digest(bytes));
    ASSERT_TRUE(tapText("Click to view"));
    advance(500);
    auto* preview = dynamic_cast<AttachPreviewController*>(stack->topViewController());
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->webView(), nullptr);
    ASSERT_TRUE(runUntil([&] { return preview->webView()->snapshot() != nullptr; }));
    std::optional<std::string> shown;
    preview->webView()->evaluateJavaScript("document.querySelector('pre').textContent",
                                           [&](std::optional<std::string> json, std::optional<std::string>) {
                                               shown = json.value_or("<none>");
                                           });
    ASSERT_TRUE(runUntil([&] { return shown.has_value(); }));
    EXPECT_EQ(*shown, oskit::JsonText::write(Json::Value(bytes)));
    drawScreen("e2e-my-files-preview");
    stack->popViewControllerAnimated(false);
    advance(500);
    stack->popViewControllerAnimated(false);
    advance(500);
    ASSERT_EQ(stack->topViewController(), files.get());

    files->refresh(MyFileBoard_iPhone::ALL);
    const auto actions = files->tableView_editActionsForRowAtIndexPath(*files->tableView(), {0, 0});
    ASSERT_EQ(actions.size(), 1U);
    actions.front()->perform({0, 0});
    advance(500);
    ASSERT_NO_FATAL_FAILURE(answer("OK"));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(XJDataHelper::getAllAttachs().front()->status(), 0);
    EXPECT_EQ(files->tableView()->numberOfRowsInSection(0), 0);
}

}  // namespace
