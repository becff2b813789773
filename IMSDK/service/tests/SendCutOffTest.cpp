// A send the client's end cuts off: a client process killed (SIGKILL) while it sends a text or
// uploads a file, then started again on the same home, shows each such message failed, sends it
// again when asked, and the receiver holds it once, also when the server had it before the kill.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/databases/XJSqlConnection.h"
#include "IMSDK/filetransfer/XJFileULManager.h"
#include "IMSDK/filetransfer/tests/TransferTestSupport.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/tests/EndToEndTestSupport.h"
#include "testing/PeerProcess.h"

using transfertest::driveUntil;
using transfertest::md5sumOf;

namespace {

const char* const CUTOFF_HOME_VARIABLE = "ZUL_CUTOFF_HOME";  // the sender's home, kept between its runs
const char* const CUTOFF_STEP_VARIABLE = "ZUL_CUTOFF_STEP";  // what the run does, below
const char* const CUTOFF_FILE_VARIABLE = "ZUL_CUTOFF_FILE";  // the file the "uploading" run sends

const char* const ALICE = "10001";
const char* const BOB = "10002";
constexpr std::size_t CUTOFF_FILE_LENGTH = 1024 * 1024;

// Where a sending run is killed:
//   "stored"    once the text is in the store, before its command is written;
//   "answered"  once the server's reply has come, before it is stored;
//   "uploading" once a third of the file is uploaded.
// "resend" is the next start: it sends again each message the store shows failed.
const char* const SENDER_KILLED = "sender killed at ";

std::string& cutOffStatement()
{
    static std::string prefix;
    return prefix;
}

int traceCutOffStatement(unsigned, void*, void* statement, void*)
{
    const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (text && !cutOffStatement().empty() && std::string(text).find(cutOffStatement()) != std::string::npos) {
        std::fprintf(stderr, "%s%s\n", SENDER_KILLED, cutOffStatement().c_str());
        ::raise(SIGKILL);
    }
    return 0;
}

int watchCutOffConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceCutOffStatement, nullptr);
    return SQLITE_OK;
}

class KillWhenAThirdIsUploaded : public XIFileULDListener {
public:
    void onUploading_andPercent(const std::shared_ptr<XJAttach>&, int32_t percent) override
    {
        if (percent < 33)
            return;
        std::fprintf(stderr, "%suploading\n", SENDER_KILLED);
        ::raise(SIGKILL);
    }
};

class UploadOutcome : public XIFileULDListener {
public:
    void onUploadFailed_withError(const std::shared_ptr<XJAttach>&, int64_t) override { ++ended; }
    void onUploadOk(const std::shared_ptr<XJAttach>&) override { ++ended; }
    std::atomic<int> ended{0};
};

std::shared_ptr<XJAttach> singleFileOf(const std::string& msgID)
{
    const auto attachs = XJDataHelper::getAttachs(msgID);
    return attachs.size() == 1 ? attachs.front() : nullptr;
}

// What a stored message shows: its state, and its file's state when it has one.
std::string shownSendState(const std::string& msgID)
{
    const auto msg = XJDataHelper::getNormalMsgByID(msgID);
    if (!msg)
        return "missing";
    const auto file = singleFileOf(msgID);
    return "status " + std::to_string(msg->status()) + (file ? " file " + std::to_string(file->status()) : "");
}

} // namespace

// The sender: signs in as alice in the home its environment names, and sends bob a text or a
// file until killed where its step says; or, at the next start, sends again what failed.
TEST_F(EndToEndClient, PeerSendsUntilCutOff)
{
    if (!isPeer())
        GTEST_SKIP() << "run as a peer only";
    oskit::AppFolders::setRoot(endtoend::environment(CUTOFF_HOME_VARIABLE));
    ASSERT_TRUE(oskit::AppFolders::createStandardFolders());
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchCutOffConnection));
    ASSERT_TRUE(signInAsPeer());
    const auto bob = XJDataHelper::getUserByID(BOB);
    ASSERT_NE(bob, nullptr);
    const std::string step = endtoend::environment(CUTOFF_STEP_VARIABLE);

    if (step == "stored" || step == "answered") {
        // The send reloads the stored message by id before it writes the command; the reply
        // stores the server's date with the sent state.
        cutOffStatement() = step == "stored" ? "from Message where _ID == ?" : "update Message set STATUS = ?,DATE = ?";
        im().sendNomalMessage_to("cut off when " + step, bob);
        ASSERT_TRUE(driveUntil([] { return false; }, 30)) << "not killed";
    }
    if (step == "uploading") {
        ASSERT_NE(XJFileULManager::getInstance().addUploadFile_andPath_andType_withListner(
                      bob, endtoend::environment(CUTOFF_FILE_VARIABLE), XJAttach::TYPE_FILE(),
                      std::make_shared<KillWhenAThirdIsUploaded>()),
                  nullptr);
        ASSERT_TRUE(driveUntil([] { return false; }, 60)) << "not killed";
    }
    if (step != "resend")
        return;

    // As the chat screen's failed mark does when tapped: a file that can be uploaded again is,
    // and the message goes out once it is on the server; any other message is sent again.
    std::vector<std::string> failed;
    for (const auto& msg : XJDataHelper::getNormalMsgsByUserID(BOB)) {
        const std::string id = msg->id().value_or("");
        PeerProcess::report("found " + id + " " + shownSendState(id));
        if (msg->status() == XJMessage::MSG_STATUS_SENDFAILED())
            failed.push_back(id);
    }
    const auto uploads = std::make_shared<UploadOutcome>();
    for (const auto& id : failed) {
        const auto file = singleFileOf(id);
        if (file && (file->status() == 4 || file->status() == 2))
            EXPECT_TRUE(XJFileULManager::getInstance().reUploadAttach_withListner(file, uploads));
        else
            EXPECT_EQ(im().sendNomalMessage(id), XJIM::NO_ERR());
    }
    EXPECT_TRUE(driveUntil([&] { return posted.count(XJActions::ACTION_MSG_SENDOK()) >= failed.size(); }));
    for (const auto& id : failed)
        PeerProcess::report("resent " + id + " " + shownSendState(id));
    im().logout();
    ASSERT_TRUE(driveUntil([&] { return posted.count(XJActions::ACTION_LOGOUT_OK_DONE()) > 0 || !im().isLogined(); }));
}

class SendCutOffTest : public EndToEndCompanyTest {
protected:
    void SetUp() override
    {
        EndToEndCompanyTest::SetUp();
        senderHome = home.path / "sender";
        source = senderHome / "Documents" / "scratch" / "report.bin";
        transfertest::writeFile(source, transfertest::randomBytes(CUTOFF_FILE_LENGTH, 76));
    }

    std::unique_ptr<PeerProcess> runSender(const std::string& step)
    {
        auto variables = peerEnvironment("alice");
        variables.push_back(std::string(CUTOFF_HOME_VARIABLE) + "=" + senderHome.string());
        variables.push_back(std::string(CUTOFF_STEP_VARIABLE) + "=" + step);
        variables.push_back(std::string(CUTOFF_FILE_VARIABLE) + "=" + source.string());
        return std::make_unique<PeerProcess>("EndToEndClient.PeerSendsUntilCutOff", variables);
    }

    // Runs the sender to its kill point; the id of the message it left, read from its store.
    std::string runSenderUntilKilled(const std::string& step)
    {
        const auto before = sentIds();
        auto sender = runSender(step);
        const int status = sender->finish();
        EXPECT_NE(status, 0);
        EXPECT_NE(sender->output().find(SENDER_KILLED), std::string::npos) << sender->output();
        std::string left;
        for (const auto& id : sentIds())
            if (before.count(id) == 0)
                left = id;
        return left;
    }

    // The ids of the messages the sender's account file holds, as the sender left it.
    std::multiset<std::string> sentIds() const
    {
        std::multiset<std::string> ids;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(senderHome / "Documents", error)) {
            if (entry.path().extension() != ".db")
                continue;
            XJSqlConnection file(entry.path().string());
            if (!file.open())
                continue;
            if (auto rows = file.executeQuery("select _ID from Message where COMINGTYPE = 1"))
                while (rows->next())
                    ids.insert(rows->stringForColumn("_ID").value_or(""));
        }
        return ids;
    }

    std::filesystem::path senderHome;
    std::filesystem::path source;  // in the sender's documents, where the chat screen keeps picked files
};

TEST_F(SendCutOffTest, AMessageCutOffByTheSendersEndIsShownFailedSentAgainAndReceivedOnce)
{
    std::map<std::string, std::string> left;  // step, message id
    for (const std::string step : {"stored", "answered", "uploading"}) {
        SCOPED_TRACE(step);
        left[step] = runSenderUntilKilled(step);
        ASSERT_FALSE(left[step].empty()) << "nothing was stored before the kill";
    }
    const auto held = company.messaging().pendingMessageIdsFor(BOB);
    EXPECT_EQ(held.count(left["stored"]), 0u);
    EXPECT_EQ(held.count(left["answered"]), 1u) << "the server had it before the kill";
    EXPECT_EQ(held.count(left["uploading"]), 0u);
    ASSERT_TRUE(driveUntil([&] { return company.files().openConnections() == 0; }));
    const auto cutFile = company.files().store().facts(left["uploading"]);
    ASSERT_TRUE(cutFile);
    EXPECT_FALSE(cutFile->complete);

    auto sender = runSender("resend");
    EXPECT_EQ(sender->finish(), 0) << sender->output();
    const std::string output = sender->output();
    for (const auto& [step, id] : left) {
        SCOPED_TRACE(step);
        const std::string file = step == "uploading" ? " file 4" : "";
        EXPECT_NE(output.find("found " + id + " status 2" + file), std::string::npos) << output;
        EXPECT_NE(output.find("resent " + id + " status 1"), std::string::npos) << output;
    }
    EXPECT_EQ(sentIds(), (std::multiset<std::string>{left["stored"], left["answered"], left["uploading"]}))
        << "the sender's own rows are updated, not added to";
    const auto wholeFile = company.files().store().facts(left["uploading"]);
    ASSERT_TRUE(wholeFile);
    EXPECT_TRUE(wholeFile->complete);
    EXPECT_EQ(wholeFile->md5, md5sumOf(source));

    // bob holds each message once, under the id its sender gave it.
    ASSERT_TRUE(signIn(company.host(), company.port(), "bob"));
    ASSERT_TRUE(driveUntil([&] { return company.messaging().pendingFor(BOB) == 0; }));
    std::multiset<std::string> received;
    for (const auto& msg : XJDataHelper::getNormalMsgsByUserID(ALICE))
        received.insert(msg->id().value_or(""));
    EXPECT_EQ(received, (std::multiset<std::string>{left["stored"], left["answered"], left["uploading"]}));
}
