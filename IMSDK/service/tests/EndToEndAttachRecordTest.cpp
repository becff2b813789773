// Each received message keeps its own attachment record, whatever file id another sender puts in
// a message of theirs. bob's client runs in this process on the loopback company; alice and carol
// are bare protocol clients that write what a changed client could.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/filetransfer/tests/TransferTestSupport.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/service/tests/EndToEndTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "testing/messaging/CompanyPeer.h"

using transfertest::driveUntil;

namespace {

std::string xtfWithFileItem(const std::string& name, int32_t type, const std::string& fileID, std::size_t size) {
    return "<XTF><File name=\"" + name + "\" size=\"" + std::to_string(size) + "\" type=\"" + std::to_string(type) +
           "\">" + name + ";" + fileID + "</File></XTF>";
}

std::shared_ptr<XJAttach> attachRecordOf(const std::string& msgID) {
    const auto attachs = XJDataHelper::getAttachs(msgID);
    return attachs.empty() ? nullptr : attachs.front();
}

}  // namespace

class EndToEndAttachRecordTest : public EndToEndCompanyTest {
protected:
    void SetUp() override {
        EndToEndCompanyTest::SetUp();
        ASSERT_TRUE(signIn(company.host(), company.port(), "bob"));
        alice.emplace(company.host(), company.port());
        ASSERT_EQ(alice->signIn("alice", "demo").cmdStatus, 0);
        carol.emplace(company.host(), company.port());
        ASSERT_EQ(carol->signIn("carol", "demo").cmdStatus, 0);
    }

    // alice's upload of the bytes as the file id, as the file server holds it once done.
    void aliceUploads(const std::string& fileID, const std::string& name, const std::string& bytes) {
        std::uint64_t offset = 0, upload = 0;
        company.files().store().announce(fileID, name, bytes.size(),
                                         oskit::HexText::lowercase(oskit::Md5::digest(bytes)), offset, upload);
        company.files().store().append(fileID, upload, 0, bytes);
    }

    bool send(testkit::CompanyPeer& sender, int16_t code, std::vector<std::string> to, const std::string& msgID,
              const std::string& body) {
        const auto sent = sender.ask(testkit::CompanyPeer::frame(
            code, std::move(to),
            {{"MsgID", msgID}, {"Subject", "[File]"}, {"Content-Type", XJMessage::CONTENT_TYPE_XTF()}}, body));
        return sent && sent->cmdStatus == 0 && driveUntil([&] { return attachRecordOf(msgID) != nullptr; });
    }

    // bob downloads the attachment as the store keeps it, as the chat cell does; whether it landed.
    bool bobDownloads(const std::string& msgID) {
        auto heard = std::make_shared<transfertest::DownloadRecorder>();
        XJFileDLManager::getInstance().addDownloadFile_andListener(attachRecordOf(msgID), heard);
        return driveUntil([&] { return heard->ended == 1; }) && heard->oks == 1;
    }

    // Signed in once the company runs.
    std::optional<testkit::CompanyPeer> alice;
    std::optional<testkit::CompanyPeer> carol;
};

TEST_F(EndToEndAttachRecordTest, AnotherMessageNamingTheSameFileIdLeavesTheFirstMessagesRecordAlone) {
    const struct {
        const char* what;
        int32_t carolsType;  // of carol's item; the rest of the two messages is the same
        bool carolsLands;
    } cases[] = {{"a file", XJAttach::TYPE_FILE(), true},
                 // The file is no archive: carol's folder download fails.
                 {"a folder", XJAttach::TYPE_FOLDER(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fileID = std::string("SHARED-") + (c.carolsLands ? "FILE" : "FOLDER");
        const std::string bytes = "quarterly figures for " + std::string(c.what) + "\n";
        const std::string alicesMsg = "alice-" + fileID, carolsMsg = "carol-" + fileID;
        // Names of their own in each case, so that no download of an earlier case is in the way.
        const std::string alicesName = fileID + "-report.txt", carolsName = fileID + "-carol-notes.txt";
        aliceUploads(fileID, alicesName, bytes);
        ASSERT_TRUE(send(*alice, XJCmdCode::CMD_GMSG(), {"G200"}, alicesMsg,
                         xtfWithFileItem(alicesName, XJAttach::TYPE_FILE(), fileID, bytes.size())));
        ASSERT_TRUE(bobDownloads(alicesMsg));
        const auto alicesBefore = attachRecordOf(alicesMsg);
        ASSERT_EQ(alicesBefore->status(), 1);
        const std::string alicesCopy = alicesBefore->getRealPath().value_or("");
        ASSERT_EQ(std::filesystem::path(alicesCopy).filename(), alicesName);

        ASSERT_TRUE(send(*carol, XJCmdCode::CMD_MSG(), {"10002@LOOPBACK", "Bob Baker"}, carolsMsg,
                         xtfWithFileItem(carolsName, c.carolsType, fileID, bytes.size())));
        EXPECT_EQ(bobDownloads(carolsMsg), c.carolsLands);

        const auto alices = attachRecordOf(alicesMsg);
        EXPECT_EQ(alices->name(), alicesName);
        EXPECT_EQ(alices->status(), 1);
        EXPECT_EQ(alices->getRealPath(), alicesCopy);
        EXPECT_EQ(transfertest::readFile(alicesCopy), bytes);
        const auto carols = attachRecordOf(carolsMsg);
        EXPECT_EQ(carols->status(), c.carolsLands ? 1 : 2);
        if (c.carolsLands) {
            EXPECT_EQ(std::filesystem::path(carols->getRealPath().value_or("")).filename(), carolsName);
        } else {
            EXPECT_EQ(carols->path(), std::nullopt);
        }
    }
}
