// The upload queue: messages made for picked files, uploads at most three at once, the stop of
// everything, and listeners called outside the queue's lock.
#include "IMSDK/filetransfer/XJFileULManager.h"
#include "IMSDK/filetransfer/XJFileUpload.h"
#include "IMSDK/filetransfer/tests/TransferTestSupport.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJUser.h"
#include "servers/messaging/MessagingServer.h"

#include <future>

namespace {

using namespace transfertest;

// The facade's part, as far as the queue sees it: messages with fresh ids, an attachment per
// readable file, and the sends it is asked for.
class FacadeStandIn : public XIAttachMessenger {
public:
    bool isOnline() const override { return online; }
    std::shared_ptr<XJNormalMsg> createNormalMsg_withUser(const Text& text, const std::shared_ptr<XJUser>&) override {
        return made(std::make_shared<XJNormalMsg>(), "0", text);
    }
    std::shared_ptr<XJGroupMsg> createGroupMsg_withGroup(const Text& text, const std::shared_ptr<XJGroup>&) override {
        return made(std::make_shared<XJGroupMsg>(), "11", text);
    }
    std::shared_ptr<XJAttach> createAttach_withPath_andType(const std::shared_ptr<XJMessage>& message, const Text& path,
                                                            int64_t type) override {
        // No path, or a path that is not a regular file, gives null. A directory therefore gets no
        // attachment either.
        if (!path || !std::filesystem::is_regular_file(*path)) return nullptr;
        auto attach = std::make_shared<XJAttach>();
        // The attachment takes the message's id both as its own and as its link to the message.
        // One message thus stands for one attachment here, and the tests look attachments up by
        // message id.
        attach->setId(message->id());
        attach->setMsgID(message->id());
        attach->setMsgType(message->type());
        attach->setName(std::filesystem::path(*path).filename().string());
        attach->setPath(*path);
        attach->setSize(std::filesystem::file_size(*path));
        attach->setType(static_cast<int32_t>(type));
        // A new attachment starts in state 5, which the offline test expects a repeated upload to
        // refuse.
        attach->setStatus(5);
        return attach;
    }
    // Keeps the pointer rather than a copy, so later changes to the message show here too. Nothing
    // is written to the database, so whatever storedStateOf finds was put there by other code.
    void saveMessage(const std::shared_ptr<XJMessage>& message) override { saved.push_back(message); }
    // Sends nothing and reports 0. The ids are kept in call order, so comparing the whole list
    // catches a missing send, a double one and one for the wrong message.
    int64_t sendNomalMessage(const Text& msgID) override {
        sent.push_back(msgID.value_or(""));
        return 0;
    }
    int64_t sendGroupMessage(const Text& msgID) override {
        sent.push_back(msgID.value_or(""));
        return 0;
    }

    bool online = true;
    std::vector<std::shared_ptr<XJMessage>> saved;
    std::vector<std::string> sent;

private:
    template <class Message>
    std::shared_ptr<Message> made(std::shared_ptr<Message> message, const char* type, const Text& text) {
        message->setId("msg-" + std::to_string(++count_));
        message->setType(type);
        // Subject and content both start as the given text. Where a test expects "[File]" and an
        // empty content, the queue has to have replaced them afterwards.
        message->setSubject(text);
        message->setContent(text);
        return message;
    }
    int count_ = 0;
};

class UploadQueueTest : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        queue.setMessenger(facade);
    }

    std::shared_ptr<XJUser> user() {
        auto peer = std::make_shared<XJUser>();
        peer->setID("10002");
        return peer;
    }

    std::string pickedFile(const std::string& name, std::size_t length) {
        const auto path = home / "Documents" / name;
        writeFile(path, randomBytes(length, static_cast<unsigned>(length)));
        return path.string();
    }

    // Returns as soon as the queue has made the message, not when the upload is over. Tests that
    // care about the outcome must drive the transfer on afterwards.
    std::shared_ptr<XJMessage> handIn(const std::string& name, std::size_t length,
                                      std::shared_ptr<XIFileULDListener> listener = nullptr) {
        return queue.addUploadFile_andPath_andType_withListner(user(), pickedFile(name, length), XJAttach::TYPE_FILE(),
                                                               std::move(listener));
    }

    // Gives -100 when no attachment is stored, so a missing row fails the comparison with 3 or 4
    // instead of reading the front of an empty list.
    int64_t storedStateOf(const std::shared_ptr<XJMessage>& message) {
        const auto stored = XJDataHelper::getAttachs(message->id());
        return stored.empty() ? -100 : stored.front()->status();
    }

    XJFileULManager& queue = XJFileULManager::getInstance();
    std::shared_ptr<FacadeStandIn> facade = std::make_shared<FacadeStandIn>();
};

TEST_F(UploadQueueTest, PickedFileBecomesAStoredMessageThatGoesOutOnceTheFileIsUp) {
    auto recorder = std::make_shared<UploadRecorder>();
    const auto message = handIn("photo.jpg", 9000, recorder);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->subject(), "[File]");
    EXPECT_EQ(message->content(), "");
    ASSERT_EQ(facade->saved.size(), 1u);

    // The listener's end is the only thing waited for. The send, the stored state 3 and the
    // removal from the queue must therefore all be done by the time this wait returns.
    ASSERT_TRUE(driveUntil([&] { return recorder->ended == 1; }));
    EXPECT_EQ(recorder->oks, 1);
    EXPECT_EQ(facade->sent, std::vector<std::string>{*message->id()});
    EXPECT_EQ(storedStateOf(message), 3);
    EXPECT_TRUE(queue.attachList().empty());
}

TEST_F(UploadQueueTest, RecipientAndTypeChooseTheMessage) {
    auto group = std::make_shared<XJGroup>();
    group->setID("g1");
    facade->online = false;  // nothing is uploaded here
    const auto groupMessage =
        queue.addUploadFile_andPath_andType_withListner(group, pickedFile("v.amr", 10), XJAttach::TYPE_VOICE(), nullptr);
    ASSERT_TRUE(groupMessage);
    EXPECT_EQ(groupMessage->type(), "11");
    EXPECT_EQ(groupMessage->subject(), "[Voice]");

    const std::pair<int32_t, std::string> subjects[] = {
        {XJAttach::TYPE_SCREENSHOT(), "[Picture]"}, {XJAttach::TYPE_VIDEO(), "[Sight]"}, {XJAttach::TYPE_FILE(), "[File]"}};
    for (const auto& [type, subject] : subjects) {
        const auto message = queue.addUploadFile_andPath_andType_withListner(user(), pickedFile("f", 10), type, nullptr);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->type(), "0");
        EXPECT_EQ(message->subject(), subject);
    }
    // A folder keeps the subject made from the path.
    const auto path = pickedFile("folder.zip", 10);
    const auto folder = queue.addUploadFile_andPath_andType_withListner(user(), path, XJAttach::TYPE_FOLDER(), nullptr);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->subject(), path);

    // The path here is a real file, so the recipient, neither a user nor a group, has to cause the
    // refusal. The next two calls have a good recipient and fail on the path: one missing, one
    // empty.
    EXPECT_FALSE(queue.addUploadFile_andPath_andType_withListner(std::make_shared<XJOrganize>(), path, 0, nullptr));
    EXPECT_FALSE(queue.addUploadFile_andPath_andType_withListner(user(), (home / "missing").string(), 0, nullptr));
    EXPECT_FALSE(queue.addUploadFile_andPath_andType_withListner(user(), std::string(), 0, nullptr));
    // Five are the accepted ones: one for the group, three from the loop and one for the folder.
    EXPECT_EQ(facade->saved.size(), 5u);  // nothing stored for the refused ones
}

TEST_F(UploadQueueTest, OfflineHandInIsStoredSendFailedAndUploadedOnlyWhenSentAgain) {
    facade->online = false;
    const auto message = handIn("notes.txt", 5000);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->status(), XJMessage::MSG_STATUS_SENDFAILED());
    EXPECT_EQ(storedStateOf(message), 4);
    EXPECT_TRUE(queue.attachList().empty());

    auto stored = XJDataHelper::getAttachs(message->id()).front();
    // 3 is the state a finished upload leaves and 5 the one a new attachment starts in. Neither
    // may be uploaded again, while 4, left by the failed hand-in, may.
    for (int64_t state : {3, 5}) {
        stored->setStatus(state);
        EXPECT_FALSE(queue.reUploadAttach_withListner(stored, nullptr)) << state;
    }
    stored->setStatus(4);
    auto recorder = std::make_shared<UploadRecorder>();
    ASSERT_TRUE(queue.reUploadAttach_withListner(stored, recorder));
    ASSERT_TRUE(driveUntil([&] { return recorder->ended == 1; }));
    EXPECT_EQ(recorder->oks, 1);
    EXPECT_EQ(facade->sent, std::vector<std::string>{*message->id()});
}

TEST_F(UploadQueueTest, AtMostThreeUploadsRunAtOnce) {
    auto recorder = std::make_shared<UploadRecorder>();
    for (int i = 0; i < 4; ++i) handIn("file" + std::to_string(i), 9000, recorder);
    auto* virtualClock = &clock.clock();
    // Without time moving, each running upload comes to its first pause after the server's start
    // and stays there: a fourth would need one of them to end.
    ASSERT_TRUE(runUntilWithoutTime(
        [&] { return virtualClock->subscriberCount() == 3 && files.acceptedConnections() == 3; }));
    // Gives a wrongly started fourth upload the chance to connect. Without this the next check
    // could pass merely because it had not got that far.
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(files.acceptedConnections(), 3);

    // Once time moves, the fourth upload gets its turn. Accepted connections add up over the test,
    // so four in the end means one for each upload.
    ASSERT_TRUE(driveUntil([&] { return recorder->ended == 4; }));
    EXPECT_EQ(recorder->oks, 4);
    EXPECT_EQ(files.acceptedConnections(), 4);
}

TEST_F(UploadQueueTest, StopAllHoldsForEveryUploadAskedForBeforeItEvenWhenANewOneFollows) {
    auto stopped = std::make_shared<UploadRecorder>();
    std::vector<std::shared_ptr<XJMessage>> before;
    // Five are more than the three that may run at once, so the stop has to cover uploads still
    // waiting for a place as well as running ones.
    for (int i = 0; i < 5; ++i) before.push_back(handIn("before" + std::to_string(i), 20000, stopped));
    queue.stopAll();
    auto recorder = std::make_shared<UploadRecorder>();
    // Handed in straight after the stop, without waiting for the stopped uploads to end. A single
    // stop flag cleared by the next hand-in would let the earlier five carry on.
    const auto after = handIn("after", 9000, recorder);

    ASSERT_TRUE(driveUntil([&] { return recorder->ended == 1; }));
    EXPECT_EQ(recorder->oks, 1);
    // The stopped ones still end, each marking its message failed, and tell nobody.
    ASSERT_TRUE(driveUntil([&] {
        return std::all_of(before.begin(), before.end(), [&](const auto& m) { return storedStateOf(m) == 4; });
    }));
    // Checked once all five are marked failed, so the silence is not just a matter of their still
    // being under way.
    EXPECT_EQ(stopped->ended, 0);
    EXPECT_EQ(facade->sent, std::vector<std::string>{*after->id()});
}

TEST_F(UploadQueueTest, StopAllAndWaitCutsARunningUploadsLinkAndReturnsOnceItsWorkerEnded) {
    testkit::MessagingServer server;
    // Set before the server starts, so no upload request is ever answered and the worker stays
    // stuck waiting.
    server.silentOn(FUPLOAD);
    server.start();
    signInTo(server.port());
    auto recorder = std::make_shared<UploadRecorder>();
    handIn("stalled.bin", 9000, recorder);
    // Once the request has arrived, the upload is known to be running. Stopping earlier might only
    // take a waiting entry off the queue.
    ASSERT_TRUE(driveUntil([&] { return server.receivedWithCode(FUPLOAD).size() == 1; }));

    // The worker waits for the server's answer on the virtual clock, which stands still here.
    EXPECT_TRUE(queue.stopAllAndWait(std::chrono::seconds(60)));
    // Read without driving anything further: when the wait returns true, the list must already be
    // empty.
    EXPECT_TRUE(queue.attachList().empty());
    // The server notices the closed link in its own time, so this has to be waited for.
    ASSERT_TRUE(driveUntil([&] { return server.openConnections() == 0; }));
    EXPECT_EQ(recorder->ended, 0);
}

// A listener that asks the queue for its list from another thread and waits for the answer, as a
// listener handing work to a main queue blocked on the queue's lock would.
class LockProbe : public UploadRecorder {
public:
    void onUploadOk(const std::shared_ptr<XJAttach>& attach) override {
        // A thread of its own is needed, since a lock that its holder may take again would let a
        // call from this thread through and hide the problem.
        auto answer = std::async(std::launch::async, [] { return XJFileULManager::getInstance().attachList().size(); });
        answeredWhileCalled = answer.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        // Comes last because it lets the test's wait for the end finish, and the test reads the
        // flag right after that.
        UploadRecorder::onUploadOk(attach);
    }
    std::atomic<bool> answeredWhileCalled{false};
};

TEST_F(UploadQueueTest, ListenersAreCalledWithoutTheQueueLock) {
    auto probe = std::make_shared<LockProbe>();
    handIn("probe.bin", 3000, probe);
    ASSERT_TRUE(driveUntil([&] { return probe->ended == 1; }));
    EXPECT_TRUE(probe->answeredWhileCalled);
}

}  // namespace
