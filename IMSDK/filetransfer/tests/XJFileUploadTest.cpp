// One upload over a real socket: to the loopback file server, through a relay whose link is cut
// halfway, and to a scripted server that answers out of turn.
#include "IMSDK/filetransfer/XJFileUpload.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/filetransfer/tests/TransferTestSupport.h"
#include "IMSDK/network/XJSocketExManager.h"
#include "servers/messaging/MessagingServer.h"
#include "testing/LossyRelay.h"

#include <thread>

namespace {

using namespace transfertest;
using testkit::MessagingFrame;
using testkit::MessagingServer;

// Sends the stored message by id; the upload calls it on the main queue.
class SendRecorder : public XIAttachMessenger {
public:
    bool isOnline() const override { return true; }
    std::shared_ptr<XJNormalMsg> createNormalMsg_withUser(const Text&, const std::shared_ptr<XJUser>&) override {
        return nullptr;
    }
    std::shared_ptr<XJGroupMsg> createGroupMsg_withGroup(const Text&, const std::shared_ptr<XJGroup>&) override {
        return nullptr;
    }
    std::shared_ptr<XJAttach> createAttach_withPath_andType(const std::shared_ptr<XJMessage>&, const Text&,
                                                            int64_t) override {
        return nullptr;
    }
    void saveMessage(const std::shared_ptr<XJMessage>&) override {}
    int64_t sendNomalMessage(const Text& msgID) override {
        // The prefix is the message type that attachOfBytes takes, so one list shows which send
        // was called, for which id and in what order.
        sent.push_back("0:" + msgID.value_or(""));
        return 0;
    }
    int64_t sendGroupMessage(const Text& msgID) override {
        sent.push_back("11:" + msgID.value_or(""));
        return 0;
    }

    std::vector<std::string> sent;  // main queue only
};

// Fixture for one or more uploads in a row. upload() replaces network on every call, while
// recorder and messenger keep collecting, so a test that wants the counts of its last upload alone
// puts a new recorder in place first.
class UploadTest : public TransferTest {
protected:
    // Runs one upload on a worker thread while the test drives the main loop and the clock.
    void upload(const std::shared_ptr<XJAttach>& attach) {
        network = std::make_shared<XJSocketExManager>();
        auto job = XJFileUpload::initWithSocketManager_andAttach(network, attach);
        job->setUploadListener(recorder);
        job->setMessenger(messenger);
        // Stays null unless a test wants to read the byte counter afterwards.
        if (pace) job->setPace(pace);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            job->startUpload();
            done = true;
        });
        // The upload waits on the virtual clock between packets and calls the messenger on the
        // main queue, so this thread has to keep both moving until startUpload returns; a plain
        // join here could wait forever.
        const bool ended = driveUntil([&] { return done.load(); });
        // Joined before the assertion: ASSERT_TRUE returns from the function on failure, and
        // destroying a thread that is still joinable ends the process. The lambda also refers to
        // job and done, which live on this stack.
        worker.join();
        ASSERT_TRUE(ended);
    }

    std::shared_ptr<XJAttach> attachOfBytes(const std::string& bytes, const std::string& id, std::string msgType = "0") {
        const auto path = home / "Documents" / (id + ".bin");
        writeFile(path, bytes);
        auto attach = attachOf(path, id, std::move(msgType));
        XJDataHelper::insertAttach(*attach);
        return attach;
    }

    // Gives -100 when no row has the id, a value apart from the 3 these tests expect after a
    // finished upload and the 4 after a failed one.
    int64_t storedStatusOf(const std::string& id) {
        const auto rows = XJDataHelper::getAttachs(id);
        return rows.empty() ? -100 : rows.front()->status();
    }

    std::shared_ptr<UploadRecorder> recorder = std::make_shared<UploadRecorder>();
    std::shared_ptr<SendRecorder> messenger = std::make_shared<SendRecorder>();
    std::shared_ptr<XJSocketExManager> network;
    std::shared_ptr<XJUploadPace> pace;
};

TEST_F(UploadTest, FileReachesTheServerWithTheDigestOfMd5sumAndThenTheMessageIsSent) {
    const auto attach = attachOfBytes(randomBytes(10000, 1), "6F1C2A10-0000-4000-8000-000000000001");
    upload(attach);

    // Data goes in packets of 4096 bytes and the percentage is rounded down: 4096 * 100 / 10000 is
    // 40, 8192 gives 81, and the last 1808 bytes give 100.
    EXPECT_EQ(recorder->percents, (std::vector<int32_t>{40, 81, 100}));
    EXPECT_EQ(recorder->oks, 1);
    EXPECT_EQ(messenger->sent, std::vector<std::string>{"0:" + *attach->id()});
    EXPECT_EQ(storedStatusOf(*attach->id()), 3);
    const auto stored = files.store().facts(*attach->id());
    ASSERT_TRUE(stored && stored->complete);
    EXPECT_EQ(md5sumOf(*files.store().dataPath(*attach->id())), md5sumOf(*attach->getRealPath()));
    // The check above hashes the stored bytes; this one reads the digest kept beside them, which
    // could be wrong even when the data is right.
    EXPECT_EQ(stored->md5, md5sumOf(*attach->getRealPath()));
    // Nothing more travels on the connection once the upload has ended.
    EXPECT_FALSE(network->isConnected());
}

TEST_F(UploadTest, GroupAttachmentSendsTheGroupMessageAndAnotherTypeSendsNothing) {
    const auto group = attachOfBytes("group bytes", "group-file", "11");
    upload(group);
    const auto other = attachOfBytes("other bytes", "other-file", "3");
    upload(other);

    EXPECT_EQ(recorder->oks, 2);
    // Both uploads share one messenger and one recorder, so two successes with a single entry show
    // that type "3" called neither send.
    EXPECT_EQ(messenger->sent, std::vector<std::string>{"11:group-file"});
    EXPECT_EQ(storedStatusOf("other-file"), 3);
}

TEST_F(UploadTest, AFileAlreadyOnTheServerIsConfirmedWithoutData) {
    const auto attach = attachOfBytes(randomBytes(5000, 2), "known-file");
    upload(attach);
    recorder = std::make_shared<UploadRecorder>();
    upload(attach);

    EXPECT_EQ(recorder->oks, 1);
    EXPECT_TRUE(recorder->percents.empty());
}

TEST_F(UploadTest, FileShorterThanAnnouncedFailsAfterItsLastBytes) {
    const auto attach = attachOfBytes(randomBytes(6000, 3), "short-file");
    // The announced size, not the length of the file, is the base of the percentage: 4096 * 100 /
    // 9000 is 45 and 6000 * 100 / 9000 is 66, so 100 is not reached.
    attach->setSize(9000);
    upload(attach);

    EXPECT_EQ(recorder->errors, std::vector<int64_t>{XJFileUpload::ERR_NETWORK_ERROR()});
    EXPECT_EQ(recorder->percents, (std::vector<int32_t>{45, 66}));
    EXPECT_EQ(storedStatusOf("short-file"), 4);
}

TEST_F(UploadTest, UnreachableServerFailsToConnect) {
    files.stop();
    const auto attach = attachOfBytes("bytes", "lonely-file");
    upload(attach);

    EXPECT_EQ(recorder->errors, std::vector<int64_t>{XJFileUpload::ERR_CONNECT_FAILED()});
    EXPECT_EQ(storedStatusOf("lonely-file"), 4);
}

TEST_F(UploadTest, LinkBrokenHalfwayResumesFromTheServersOffset) {
    testkit::LossyRelay relay(7);
    const uint16_t relayPort = relay.Start(testkit::LossyRelay::Protocol::kTcp, files.host(), files.port());
    ASSERT_NE(relayPort, 0);
    signInTo(relayPort);
    // 204800 bytes make 50 packets of 4096, so the 50 percent awaited below is reached with packet
    // 25.
    const std::string bytes = randomBytes(200 * 1024, 4);
    const auto attach = attachOfBytes(bytes, "resumed-file");

    // Written out instead of calling upload(), which returns only after the job has ended and
    // would leave no moment to cut the link.
    network = std::make_shared<XJSocketExManager>();
    auto first = XJFileUpload::initWithSocketManager_andAttach(network, attach);
    first->setUploadListener(recorder);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        first->startUpload();
        done = true;
    });
    const auto held = [&] {
        const auto facts = files.store().facts("resumed-file");
        return facts ? facts->held : 0;
    };
    // Locked because the upload is still running; the other tests read the recorder after the
    // worker has been joined.
    const auto lastPercent = [&] {
        std::lock_guard guard(recorder->mutex);
        return recorder->percents.empty() ? 0 : recorder->percents.back();
    };
    // The uploader waits on the virtual clock between packets: it stands still from the moment
    // half is sent, so the server cannot come to hold the whole file before the link is cut.
    ASSERT_TRUE(driveUntil([&] { return lastPercent() >= 50; }));
    relay.CutTcp();
    // Bytes already past the relay may still arrive after this reading, so it is a lower bound for
    // the resume offset, and the check below asks for at least that progress.
    const uint64_t heldAtCut = held();
    ASSERT_TRUE(driveUntil([&] { return done.load(); }));
    worker.join();
    ASSERT_EQ(recorder->errors.size(), 1u);
    EXPECT_LT(heldAtCut, bytes.size());

    recorder = std::make_shared<UploadRecorder>();
    attach->setStatus(4);
    upload(attach);
    EXPECT_EQ(recorder->oks, 1);
    // With 102400 bytes held, the first packet of the second attempt must report at least (102400
    // + 4096) * 100 / 204800 = 52; a start from zero would report 2.
    ASSERT_FALSE(recorder->percents.empty());
    // Sent again from where the server stood, not from the start.
    EXPECT_GE(recorder->percents.front(), static_cast<int32_t>((heldAtCut + 4096) * 100 / bytes.size()));
    // The server's file is put together from two connections; equal digests show that the parts
    // join without a gap or an overlap.
    EXPECT_EQ(md5sumOf(*files.store().dataPath("resumed-file")), md5sumOf(*attach->getRealPath()));
}

MessagingFrame startAt(const std::string& guid, const std::string& pointer) {
    MessagingFrame reply;
    reply.cmdCode = FSTART;
    reply.props = {{"fguid", guid}, {"fpointer", pointer}};
    return reply;
}

MessagingFrame bare(int16_t code) {
    MessagingFrame reply;
    reply.cmdCode = code;
    return reply;
}

struct HostileCase {
    const char* name;
    MessagingFrame answer;
    int64_t wantedError;  // 0: success
};

TEST_F(UploadTest, ServerAnswersOutOfTurn) {
    // The file uploaded below has 10000 bytes, so 10001 lies one beyond its end. An immediate FOK
    // counts as success, as for a file the server already holds.
    const std::vector<HostileCase> cases = {
        {"offset past the end of the file", startAt("hostile-file", "10001"), XJFileUpload::ERR_ULD_EXCEPTION()},
        {"negative offset", startAt("hostile-file", "-4096"), XJFileUpload::ERR_ULD_EXCEPTION()},
        {"start of another file", startAt("other-file", "0"), XJFileUpload::ERR_ULD_EXCEPTION()},
        {"cancel", bare(FCANCEL), XJFileUpload::ERR_ULD_EXCEPTION()},
        {"confirmed at once", bare(FOK), 0},
    };
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        MessagingServer server;
        server.replyTo(FUPLOAD, hostile.answer);
        server.start();
        signInTo(server.port());
        // The errors and successes of earlier cases would otherwise add up and break the exact
        // comparisons below.
        recorder = std::make_shared<UploadRecorder>();
        // The id equals the guid in the scripted FSTART answers except in "start of another file",
        // whose refusal rests on that difference.
        upload(attachOfBytes(randomBytes(10000, 5), "hostile-file"));

        EXPECT_EQ(recorder->errors, hostile.wantedError ? std::vector<int64_t>{hostile.wantedError}
                                                        : std::vector<int64_t>{});
        EXPECT_EQ(recorder->oks, hostile.wantedError ? 0 : 1);
        // Not one byte goes out on an offset the server has no business asking for.
        EXPECT_TRUE(server.receivedWithCode(FDATA).empty());
    }
}

TEST_F(UploadTest, PacketsCarryTheirOffsetsAndLengthsAndOnlyTheLastWaitsForItsReply) {
    MessagingServer server;
    server.replyTo(FUPLOAD, startAt("paced-file", "4096"));
    // Starting at 4096 leaves two packets, at 4096 and at 8192. The empty string stands for no
    // reply, so an upload that waited for an answer to the first would not get to the second.
    server.answerWith(FDATA, [](const MessagingFrame& request) {
        // Only the packet that ends the file is answered.
        if (request.props.at("fpointer") != "8192") return std::string();
        MessagingFrame ok = bare(FOK);
        ok.cmdOrder = request.cmdOrder;
        return ok.encode(std::nullopt, "");
    });
    server.start();
    signInTo(server.port());
    const auto attach = attachOfBytes(randomBytes(10000, 6), "paced-file");
    upload(attach);

    ASSERT_TRUE(server.waitForReceived(3));
    const auto packets = server.receivedWithCode(FDATA);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].props.at("fpointer"), "4096");
    EXPECT_EQ(packets[0].props.at("fbytes"), "4096");
    EXPECT_EQ(packets[1].props.at("fpointer"), "8192");
    EXPECT_EQ(packets[1].props.at("fbytes"), "1808");
    EXPECT_EQ(packets[1].content, readFile(*attach->getRealPath()).substr(8192));
    // Progress counts from the start of the file, not from the resume offset: the first packet
    // sent ends at 8192 and so reports 81.
    EXPECT_EQ(recorder->percents, (std::vector<int32_t>{81, 100}));
    EXPECT_EQ(recorder->oks, 1);
}

TEST_F(UploadTest, UploadLimitPausesOneSecondAfterEveryLimitOfBytes) {
    // The limit is set on a copy, which then replaces the current login info as a whole, so an
    // object that others may hold is not changed under them.
    auto info = std::make_shared<XJLoginInfo>(*XJSignedInUser::loginInfo());
    info->setFile_upload_limit(8);  // KiB
    XJSignedInUser::setLoginInfo(info);
    const auto attach = attachOfBytes(randomBytes(10000, 7), "limited-file");
    pace = std::make_shared<XJUploadPace>();
    const int64_t before = clock.clock().monotonicMicros();
    upload(attach);
    const int64_t spent = clock.clock().monotonicMicros() - before;

    EXPECT_EQ(recorder->oks, 1);
    // Two packets make 8 KiB: the third waits one second, and the limit paid leaves the rest.
    EXPECT_GE(spent, 1'000'000);
    EXPECT_EQ(pace->fileDataLength(), 10000u - 8192u);
}

}  // namespace
