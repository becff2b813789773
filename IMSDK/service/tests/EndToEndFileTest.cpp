// A file sent from one client to the other over the loopback company, end to end over real
// sockets: alice uploads it as a file message in this process, bob receives the message and
// downloads the attachment in a process of his own. Both reach the file server through a relay
// that breaks the link halfway where a case asks for it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/filetransfer/XJFileDownload.h"
#include "IMSDK/filetransfer/XJFileULManager.h"
#include "IMSDK/filetransfer/XJFileUpload.h"
#include "IMSDK/filetransfer/tests/TransferTestSupport.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/service/tests/EndToEndTestSupport.h"
#include "testing/LossyRelay.h"
#include "testing/PeerProcess.h"

using transfertest::driveUntil;
using transfertest::md5sumOf;

namespace {

const char* const MESSAGE_VARIABLE = "ZUL_E2E_FILE_MESSAGE";  // the id of the file message bob fetches

constexpr std::size_t FILE_LENGTH = 300 * 1024;

std::shared_ptr<XJAttach> storedAttachOf(const std::string& msgID) {
    const auto attachs = XJDataHelper::getAttachs(msgID);
    return attachs.empty() ? nullptr : attachs.front();
}

}  // namespace

// The receiving client: signs in as the account named in its environment, waits for the file
// message named there, downloads its attachment (once more after a failure) and prints what it
// got. Skipped unless launched by a test as a peer.
TEST_F(EndToEndClient, PeerDownloadsTheFile)
{
    if (!isPeer()) GTEST_SKIP() << "run as a peer only";
    ASSERT_TRUE(signInAsPeer());
    const std::string msgID = endtoend::environment(MESSAGE_VARIABLE);
    ASSERT_TRUE(driveUntil([&] { return XJDataHelper::getNormalMsgByID(msgID) != nullptr && storedAttachOf(msgID); }));
    std::printf("peer received %s\n", msgID.c_str());
    std::fflush(stdout);

    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Each attempt starts from the record as the store keeps it, as the chat cell would.
        const auto attach = storedAttachOf(msgID);
        auto heard = std::make_shared<transfertest::DownloadRecorder>();
        XJFileDLManager::getInstance().addDownloadFile_andListener(attach, heard);
        ASSERT_TRUE(driveUntil([&] { return heard->ended == 1; }));
        const auto stored = storedAttachOf(msgID);
        const std::string path = stored->getRealPath().value_or("");
        if (heard->oks == 1) {
            std::printf("peer downloaded %s status %lld md5 %s\n", std::filesystem::path(path).filename().c_str(),
                        static_cast<long long>(stored->status()), md5sumOf(path).c_str());
            std::fflush(stdout);
            break;
        }
        std::error_code error;
        const std::filesystem::path folder = XJSignedInUser::loginInfo()->downloadPath();
        const auto left = std::distance(std::filesystem::directory_iterator(folder, error),
                                        std::filesystem::directory_iterator());
        std::printf("peer download failed %lld status %lld, %s, %td left in the download folder\n",
                    static_cast<long long>(heard->errors.front()), static_cast<long long>(stored->status()),
                    path.empty() ? "no path" : path.c_str(), left);
        std::fflush(stdout);
    }
    im().logout();
    ASSERT_TRUE(driveUntil([&] { return posted.count(XJActions::ACTION_LOGOUT_OK_DONE()) > 0 || !im().isLogined(); }));
    std::printf("peer signed out\n");
}

class EndToEndFileTest : public EndToEndCompanyTest {
protected:
    void SetUp() override {
        EndToEndCompanyTest::SetUp();
        relayPort = relay.Start(testkit::LossyRelay::Protocol::kTcp, company.files().host(), company.files().port());
        ASSERT_NE(relayPort, 0);
        // Every client reaches the file server through the relay.
        company.messaging().setAnnouncedServers(company.web().baseUrl(), company.files().host(), relayPort);
        source = oskit::AppFolders::documents() / "report.bin";
        transfertest::writeFile(source, transfertest::randomBytes(FILE_LENGTH, 15));
        ASSERT_TRUE(signIn(company.host(), company.port(), "alice"));
    }

    // alice hands the file to the upload queue as a message to bob; the stored message.
    std::shared_ptr<XJMessage> sendFileToBob() {
        const auto bob = XJDataHelper::getUserByID("10002");
        if (!bob) return nullptr;
        return XJFileULManager::getInstance().addUploadFile_andPath_andType_withListner(bob, source.string(),
                                                                                        XJAttach::TYPE_FILE(), uploads);
    }

    bool uploadEnds(int count) {
        return driveUntil([&] { return uploads->ended == count; });
    }

    std::unique_ptr<PeerProcess> bobDownloads(const std::shared_ptr<XJMessage>& message) {
        auto variables = peerEnvironment("bob");
        variables.push_back(std::string(MESSAGE_VARIABLE) + "=" + message->id().value_or(""));
        return std::make_unique<PeerProcess>("EndToEndClient.PeerDownloadsTheFile", variables);
    }

    // What the file server holds of the message's file.
    std::optional<testkit::FileStore::Facts> onServer(const std::shared_ptr<XJMessage>& message) {
        return company.files().store().facts(message->id().value_or(""));
    }

    std::filesystem::path source;  // in alice's documents, where the chat screen keeps picked files
    testkit::LossyRelay relay{15};
    uint16_t relayPort = 0;
    std::shared_ptr<transfertest::UploadRecorder> uploads = std::make_shared<transfertest::UploadRecorder>();
};

TEST_F(EndToEndFileTest, AFileUploadedByOneIsDownloadedByTheOtherWithTheSameDigest)
{
    const auto message = sendFileToBob();
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(uploadEnds(1));
    ASSERT_EQ(uploads->oks, 1) << testing::PrintToString(uploads->errors);
    ASSERT_TRUE(driveUntil([&] { return posted.count(XJActions::ACTION_MSG_SENDOK()) > 0; }));
    EXPECT_EQ(storedAttachOf(message->id().value_or(""))->status(), 3);
    const auto facts = onServer(message);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->complete);
    EXPECT_EQ(facts->md5, md5sumOf(source));

    auto bob = bobDownloads(message);
    ASSERT_TRUE(bob->waitForLine("peer signed out")) << bob->output();
    EXPECT_THAT(bob->output(), testing::HasSubstr("peer downloaded report.bin status 1 md5 " + md5sumOf(source)));
    EXPECT_THAT(bob->output(), testing::Not(testing::HasSubstr("failed")));
    EXPECT_EQ(bob->finish(), 0) << bob->output();
}

TEST_F(EndToEndFileTest, AnUploadBrokenHalfwayIsResumedFromWhatTheServerHolds)
{
    relay.CutTcpAfter(FILE_LENGTH / 2);
    const auto message = sendFileToBob();
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(uploadEnds(1));
    // The break is seen while the packets go out (-4), or, should every packet have gone into the
    // broken link first, as the missing answer to the last one (-3).
    EXPECT_THAT(uploads->errors, testing::ElementsAre(testing::AnyOf(XJFileUpload::ERR_NETWORK_ERROR(),
                                                                     XJFileUpload::ERR_ULD_EXCEPTION())));
    ASSERT_TRUE(driveUntil([&] { return storedAttachOf(message->id().value_or(""))->status() == 4; }));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(message->id())->status(), XJMessage::MSG_STATUS_SENDFAILED());
    // The server has taken in what reached it before the break.
    ASSERT_TRUE(driveUntil([&] { return company.files().openConnections() == 0; }));
    const auto broken = onServer(message);
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->complete);
    EXPECT_GT(broken->held, 0u);
    EXPECT_LT(broken->held, FILE_LENGTH / 2);

    // The chat screen's resend: the upload goes on from the server's offset.
    const uint64_t sentBefore = relay.GetCounters().tcpBytesToTarget;
    ASSERT_TRUE(XJFileULManager::getInstance().reUploadAttach_withListner(storedAttachOf(message->id().value_or("")),
                                                                           uploads));
    ASSERT_TRUE(uploadEnds(2));
    EXPECT_EQ(uploads->oks, 1);
    const uint64_t sentAfterResume = relay.GetCounters().tcpBytesToTarget - sentBefore;
    EXPECT_LT(sentAfterResume, FILE_LENGTH);
    EXPECT_GE(sentAfterResume, FILE_LENGTH - broken->held);
    EXPECT_LT(sentAfterResume, FILE_LENGTH - broken->held + FILE_LENGTH / 10);  // the rest and its packet heads
    ASSERT_TRUE(driveUntil([&] { return posted.count(XJActions::ACTION_MSG_SENDOK()) > 0; }));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(message->id())->status(), XJMessage::MSG_STATUS_SENDOK());
    const auto whole = onServer(message);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->complete);
    EXPECT_EQ(md5sumOf(*company.files().store().dataPath(message->id().value_or(""))), md5sumOf(source));

    auto bob = bobDownloads(message);
    ASSERT_TRUE(bob->waitForLine("peer signed out")) << bob->output();
    EXPECT_THAT(bob->output(), testing::HasSubstr("peer downloaded report.bin status 1 md5 " + md5sumOf(source)));
    EXPECT_EQ(bob->finish(), 0) << bob->output();
}

TEST_F(EndToEndFileTest, AnUploadWhoseLastAnswerIsLostIsDoneAtTheResendWithoutSendingTheFileAgain)
{
    // A first message with the file measures what a whole upload carries.
    ASSERT_NE(sendFileToBob(), nullptr);
    ASSERT_TRUE(uploadEnds(1));
    ASSERT_EQ(uploads->oks, 1);
    const auto whole = relay.GetCounters();
    // The same file in a second message: the link breaks one byte before the server's last answer.
    relay.CutTcpAfter(whole.tcpBytesToTarget + whole.tcpBytesToClient - 1);
    const auto message = sendFileToBob();
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(uploadEnds(2));
    EXPECT_EQ(uploads->errors, std::vector<int64_t>{XJFileUpload::ERR_ULD_EXCEPTION()});
    ASSERT_TRUE(driveUntil([&] { return storedAttachOf(message->id().value_or(""))->status() == 4; }));
    const auto held = onServer(message);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->complete);

    const uint64_t sentBefore = relay.GetCounters().tcpBytesToTarget;
    ASSERT_TRUE(XJFileULManager::getInstance().reUploadAttach_withListner(storedAttachOf(message->id().value_or("")),
                                                                           uploads));
    ASSERT_TRUE(uploadEnds(3));
    EXPECT_EQ(uploads->oks, 2);
    // Only the announcement went out: the server answered that it has the whole file.
    EXPECT_LT(relay.GetCounters().tcpBytesToTarget - sentBefore, XJFileUpload::PACKET_LENGTH);
    ASSERT_TRUE(driveUntil([&] { return posted.count(XJActions::ACTION_MSG_SENDOK()) > 1; }));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(message->id())->status(), XJMessage::MSG_STATUS_SENDOK());
    EXPECT_EQ(storedAttachOf(message->id().value_or(""))->status(), 3);
}

TEST_F(EndToEndFileTest, ADownloadBrokenHalfwayIsFetchedAgainWithTheSameDigest)
{
    const auto message = sendFileToBob();
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(uploadEnds(1));
    ASSERT_EQ(uploads->oks, 1);
    ASSERT_TRUE(driveUntil([&] { return posted.count(XJActions::ACTION_MSG_SENDOK()) > 0; }));

    const uint64_t beforeDownloads = relay.GetCounters().tcpBytesToClient;
    relay.CutTcpAfter(FILE_LENGTH / 2);
    auto bob = bobDownloads(message);
    ASSERT_TRUE(bob->waitForLine("peer signed out")) << bob->output();
    const std::string output = bob->output();
    // The first attempt ends at the break and leaves nothing, not even a path on its row; the
    // second lands under the file's own name, with the whole file.
    EXPECT_THAT(output, testing::HasSubstr("peer download failed " + std::to_string(XJFileDownload::ERR_DLD_EXCEPTION()) +
                                           " status 2, no path, 0 left in the download folder"));
    EXPECT_THAT(output, testing::HasSubstr("peer downloaded report.bin status 1 md5 " + md5sumOf(source)));
    EXPECT_EQ(bob->finish(), 0) << output;
    // A download always asks from the first byte: the second attempt carried the whole file
    // again, not only what the first one missed.
    EXPECT_GT(relay.GetCounters().tcpBytesToClient - beforeDownloads, FILE_LENGTH + FILE_LENGTH / 4);
}
