// Downloads over a real socket: from the loopback file server, through a relay whose link is cut
// halfway, and from a scripted server that lies about offsets, lengths and digests.
#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/filetransfer/XJFileDownload.h"
#include "IMSDK/filetransfer/tests/TransferTestSupport.h"
#include "IMSDK/model/XJFileInfo.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "servers/messaging/MessagingServer.h"
#include "testing/LossyRelay.h"

namespace {

using namespace transfertest;
using testkit::MessagingFrame;
using testkit::MessagingServer;

std::string md5Of(const std::string& bytes) {
    return oskit::HexText::lowercase(oskit::Md5::digest(bytes));
}

class DownloadTest : public TransferTest {
protected:
    // A file the server holds, as an upload leaves it.
    void storeOnServer(const std::string& guid, const std::string& name, const std::string& bytes) {
        uint64_t offset = 0, upload = 0;
        files.store().announce(guid, name, bytes.size(), md5Of(bytes), offset, upload);
        if (!bytes.empty()) files.store().append(guid, upload, 0, bytes);
        ASSERT_TRUE(files.store().facts(guid)->complete);
    }

    static std::shared_ptr<XJAttach> received(const std::string& id, const std::string& name,
                                              int32_t type = XJAttach::TYPE_FILE(), const std::string& msgTag = "") {
        auto attach = std::make_shared<XJAttach>();
        attach->setId(id);
        attach->setMsgID("m-" + id + msgTag);
        attach->setMsgType("0");
        attach->setName(name);
        attach->setType(type);
        XJDataHelper::insertAttach(*attach);
        return attach;
    }

    // Downloads and waits for the report and for the main queue's work after it.
    void download(const std::shared_ptr<XJAttach>& attach, const std::shared_ptr<DownloadRecorder>& recorder) {
        manager.addDownloadFile_andListener(attach, recorder);
        ASSERT_TRUE(driveUntil([&] { return recorder->ended == 1 && manager.attachList().empty(); }));
    }

    int64_t storedStatusOf(const std::string& id, const std::string& msgTag = "") {
        const auto rows = XJDataHelper::getAttachs("m-" + id + msgTag);
        return rows.empty() ? -100 : rows.front()->status();
    }

    std::filesystem::path downloads() const { return home / "Documents" / "Demo User" / "Downloads"; }

    XJFileDLManager& manager = XJFileDLManager::getInstance();
};

TEST_F(DownloadTest, FileLandsInTheDownloadFolderWithTheServersDigest) {
    const std::string bytes = randomBytes(300 * 1024 + 17, 11);
    storeOnServer("AB12-file", "report.pdf", bytes);
    auto recorder = std::make_shared<DownloadRecorder>();
    const auto attach = received("ab12-FILE", "report.pdf");  // ids compare without case
    download(attach, recorder);

    EXPECT_EQ(recorder->oks, 1);
    EXPECT_DOUBLE_EQ(recorder->lastPercent, 100.0);
    EXPECT_EQ(*attach->getRealPath(), (downloads() / "report.pdf").string());
    EXPECT_EQ(md5sumOf(downloads() / "report.pdf"), md5sumOf(*files.store().dataPath("AB12-file")));
    EXPECT_EQ(storedStatusOf("ab12-FILE"), 1);
}

TEST_F(DownloadTest, NameFromTheMessageNeverLeadsOutOfTheDownloadFolder) {
    const std::pair<std::string, std::string> names[] = {
        {"../../escape.txt", "escape.txt"}, {"/etc/hostname", "hostname"}, {"..", "__"},
        {"a\\..\\win.txt", "win.txt"},      {"", "empty-file"},           {"sub/dir/", "slash-file"},
    };
    int n = 0;
    for (const auto& [name, landed] : names) {
        SCOPED_TRACE(name);
        // A name that is no file name at all gives way to the attachment's id.
        const std::string id = landed == "empty-file" || landed == "slash-file"
                                   ? landed
                                   : "name-" + std::to_string(++n);
        storeOnServer(id, name, "content of " + id);
        auto recorder = std::make_shared<DownloadRecorder>();
        const auto attach = received(id, name);
        download(attach, recorder);
        EXPECT_EQ(recorder->oks, 1);
        EXPECT_EQ(std::filesystem::path(*attach->getRealPath()).parent_path(), downloads());
        EXPECT_EQ(readFile(downloads() / landed), "content of " + id);
    }
    EXPECT_FALSE(std::filesystem::exists(home / "Documents" / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(home / "escape.txt"));
}

TEST_F(DownloadTest, SameContentAlreadyThereIsNotFetchedAgainAndOtherContentGetsANewName) {
    storeOnServer("twice", "twice.txt", "server content");
    writeFile(downloads() / "twice.txt", "server content");
    auto same = std::make_shared<DownloadRecorder>();
    download(received("twice", "twice.txt"), same);
    EXPECT_EQ(same->oks, 1);
    EXPECT_TRUE(same->percents.empty());

    writeFile(downloads() / "twice.txt", "something else");
    auto other = std::make_shared<DownloadRecorder>();
    const auto attach = received("twice", "twice.txt");
    download(attach, other);
    EXPECT_EQ(other->oks, 1);
    EXPECT_EQ(*attach->getRealPath(), (downloads() / "twice(1).txt").string());
    EXPECT_EQ(readFile(downloads() / "twice.txt"), "something else");
}

TEST_F(DownloadTest, SecondListenerJoinsTheRunningDownload) {
    storeOnServer("shared", "shared.bin", randomBytes(200000, 12));
    auto first = std::make_shared<DownloadRecorder>();
    auto second = std::make_shared<DownloadRecorder>();
    const auto attach = received("shared", "shared.bin");
    manager.addDownloadFile_andListener(attach, first);
    manager.addDownloadFile_andListener(attach, first);
    manager.addDownloadFile_andListener(received("shared", "shared.bin"), second);
    ASSERT_TRUE(driveUntil([&] { return first->ended == 1 && second->ended == 1; }));

    EXPECT_EQ(first->oks, 1);
    EXPECT_EQ(second->oks, 1);
    EXPECT_FALSE(second->percents.empty());
    EXPECT_EQ(files.acceptedConnections(), 1);
}

TEST_F(DownloadTest, MissingFileReportsTheServersStatus) {
    auto recorder = std::make_shared<DownloadRecorder>();
    download(received("nowhere", "n.txt"), recorder);
    EXPECT_EQ(recorder->errors, std::vector<int64_t>{XJFileInfo::FILE_NOT_EXIST()});
    EXPECT_EQ(storedStatusOf("nowhere"), 2);
}

TEST_F(DownloadTest, LinkBrokenHalfwayFailsAndTheNextAttemptFetchesTheWholeFile) {
    testkit::LossyRelay relay(9);
    const uint16_t relayPort = relay.Start(testkit::LossyRelay::Protocol::kTcp, files.host(), files.port());
    ASSERT_NE(relayPort, 0);
    signInTo(relayPort);
    const std::string bytes = randomBytes(1024 * 1024, 13);
    storeOnServer("big", "big.bin", bytes);

    auto broken = std::make_shared<DownloadRecorder>();
    const auto attach = received("big", "big.bin");
    manager.addDownloadFile_andListener(attach, broken);
    ASSERT_TRUE(driveUntil([&] { return broken->lastPercent > 0 || broken->ended > 0; }));
    relay.CutTcp();
    ASSERT_TRUE(driveUntil([&] { return broken->ended == 1; }));
    if (broken->oks == 0) {
        EXPECT_EQ(broken->errors, std::vector<int64_t>{XJFileDownload::ERR_DLD_EXCEPTION()});
        EXPECT_LT(std::filesystem::file_size(downloads() / "big.bin"), bytes.size() + 1);
    }

    auto retry = std::make_shared<DownloadRecorder>();
    const auto again = received("big", "big.bin");
    download(again, retry);
    EXPECT_EQ(retry->oks, 1);
    EXPECT_EQ(md5sumOf(*again->getRealPath()), md5Of(bytes));
}

TEST_F(DownloadTest, StoppedWhileWaitingForTheFileInfoEndsAndCanBeAskedForAgain) {
    MessagingServer server;
    server.silentOn(FGET);
    server.start();
    signInTo(server.port());
    auto recorder = std::make_shared<DownloadRecorder>();
    const auto attach = received("stalled", "s.txt");
    manager.addDownloadFile_andListener(attach, recorder);
    ASSERT_TRUE(driveUntil([&] { return server.receivedWithCode(FGET).size() == 1; }));
    manager.stopDownload(attach);
    ASSERT_TRUE(driveUntil([&] { return manager.attachList().empty(); }));
    EXPECT_EQ(recorder->ended, 0);

    manager.addDownloadFile_andListener(received("stalled", "s.txt"), recorder);
    ASSERT_TRUE(driveUntil([&] { return server.receivedWithCode(FGET).size() == 2; }));
    manager.stopAll();
    ASSERT_TRUE(driveUntil([&] { return server.openConnections() == 0; }));
}

// The worker of a download still waiting on its server is stopped and has ended before the
// exit handlers registered earlier run, the one that writes the queued log lines among them.
TEST_F(DownloadTest, ExitStopsARunningDownloadAndWaitsForItsWorker) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MessagingServer server;
            server.silentOn(FGET);
            server.start();
            signInTo(server.port());
            manager.addDownloadFile_andListener(received("at-exit", "x.txt"), std::make_shared<DownloadRecorder>());
            driveUntil([&] { return server.receivedWithCode(FGET).size() == 1; });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "file info is nil");
}

MessagingFrame info(const std::string& guid, uint64_t size, const std::string& md5) {
    MessagingFrame reply;
    reply.cmdCode = FINFO;
    reply.props = {{"ferror", "0"}, {"fguid", guid}, {"fmd5", md5}, {"fname", "f.bin"}, {"fsize", std::to_string(size)}};
    return reply;
}

MessagingFrame block(const std::string& guid, const std::string& pointer, std::string bytes) {
    MessagingFrame data;
    data.cmdCode = FDATA;
    data.props = {{"fguid", guid}, {"fpointer", pointer}};
    data.content = std::move(bytes);
    return data;
}

struct LyingServer {
    const char* name;
    uint64_t size;
    std::string md5;
    std::vector<MessagingFrame> blocks;
    bool succeeds;
};

TEST_F(DownloadTest, ServerLyingAboutOffsetsLengthsOrDigestsNeverGetsAFileMarkedDone) {
    const std::string half(4096, 'h');
    const std::string whole = half + half;
    const std::vector<LyingServer> cases = {
        {"honest", whole.size(), md5Of(whole), {block("lie", "0", half), block("lie", "4096", half)}, true},
        {"block past the end", whole.size(), md5Of(whole), {block("lie", "8192", half)}, false},
        {"block longer than the file", 10, md5Of(whole), {block("lie", "0", whole)}, false},
        {"negative offset", whole.size(), md5Of(whole), {block("lie", "-4096", half)}, false},
        {"same block twice", whole.size(), md5Of(whole),
         {block("lie", "0", half), block("lie", "0", half), block("lie", "0", half)}, false},
        {"bytes differ from the digest", whole.size(), md5Of(whole),
         {block("lie", "0", half), block("lie", "4096", std::string(4096, 'x'))}, false},
        {"empty file with a digest of content", 0, md5Of("x"), {block("lie", "0", "")}, false},
        {"empty file", 0, md5Of(""), {block("lie", "0", "")}, true},
        {"block of another file", whole.size(), md5Of(whole), {block("other", "0", half)}, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& lying = cases[i];
        SCOPED_TRACE(lying.name);
        MessagingServer server;
        server.replyTo(FGET, info("lie", lying.size, lying.md5));
        server.answerWith(FSTART, [&](const MessagingFrame& request) {
            std::string bytes;
            for (auto frame : lying.blocks) {
                frame.cmdOrder = request.cmdOrder;
                bytes += frame.encode(std::nullopt, "");
            }
            // What follows the blocks ends the stream at once, whatever the client still waits for.
            MessagingFrame cancel;
            cancel.cmdCode = FCANCEL;
            return bytes + cancel.encode(std::nullopt, "");
        });
        server.start();
        signInTo(server.port());
        auto recorder = std::make_shared<DownloadRecorder>();
        const std::string id = "lie";
        const std::string tag = std::to_string(i);
        auto attach = received(id, "lie" + tag + ".bin", XJAttach::TYPE_FILE(), tag);
        download(attach, recorder);

        EXPECT_EQ(recorder->oks, lying.succeeds ? 1 : 0);
        EXPECT_EQ(storedStatusOf(id, tag), lying.succeeds ? 1 : 2);
        if (!lying.succeeds) {
            EXPECT_EQ(recorder->errors, std::vector<int64_t>{XJFileDownload::ERR_DLD_EXCEPTION()});
            EXPECT_TRUE(server.receivedWithCode(FOK).empty());
        }
        // Nothing is ever written past the size the server announced.
        EXPECT_LE(std::filesystem::file_size(*attach->getRealPath()), lying.size);
    }
}

}  // namespace

namespace {

TEST_F(DownloadTest, FolderArrivesAsAnArchiveAndIsUnpackedInItsPlace) {
    writeFile(home / "album/one.txt", "one");
    writeFile(home / "album/inner/two.bin", randomBytes(50000, 14));
    ASSERT_EQ(shell("cd '" + home.string() + "' && zip -qr album.zip album"), 0);
    storeOnServer("folder-id", "album", readFile(home / "album.zip"));
    auto recorder = std::make_shared<DownloadRecorder>();
    const auto attach = received("folder-id", "album", XJAttach::TYPE_FOLDER());
    download(attach, recorder);

    EXPECT_EQ(recorder->oks, 1);
    EXPECT_EQ(*attach->getRealPath(), (downloads() / "album").string());
    EXPECT_EQ(shell("diff -r '" + (home / "album").string() + "' '" + (downloads() / "album" / "album").string() + "'"), 0);
    EXPECT_FALSE(std::filesystem::exists(downloads() / "album.temp"));
}

TEST_F(DownloadTest, FolderArchiveWithAnEntryLeadingOutIsNotUnpacked) {
    writeFile(home / "make.py", "import zipfile\n"
                                "with zipfile.ZipFile('" + (home / "evil.zip").string() + "', 'w') as z:\n"
                                "    z.writestr('fine.txt', 'fine')\n"
                                "    z.writestr('../../escaped.txt', 'escaped')\n");
    ASSERT_EQ(shell("python3 '" + (home / "make.py").string() + "'"), 0);
    storeOnServer("evil-folder", "evil", readFile(home / "evil.zip"));
    auto recorder = std::make_shared<DownloadRecorder>();
    download(received("evil-folder", "evil", XJAttach::TYPE_FOLDER()), recorder);

    EXPECT_FALSE(std::filesystem::exists(downloads() / "escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(downloads().parent_path() / "escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(downloads() / "evil" / "fine.txt"));
    // The archive stays for the user to look at.
    EXPECT_TRUE(std::filesystem::exists(downloads() / "evil.temp"));
}

}  // namespace

namespace {

TEST_F(DownloadTest, ServerFallingSilentInTheMiddleEndsTheDownloadWithinItsTimeLimit) {
    MessagingServer server;
    server.replyTo(FGET, info("quiet", 8192, md5Of(std::string(8192, 'q'))));
    server.answerWith(FSTART, [](const MessagingFrame& request) {
        MessagingFrame first = block("quiet", "0", std::string(4096, 'q'));
        first.cmdOrder = request.cmdOrder;
        return first.encode(std::nullopt, "");  // and then nothing more
    });
    server.start();
    signInTo(server.port());
    auto recorder = std::make_shared<DownloadRecorder>();
    manager.addDownloadFile_andListener(received("quiet", "quiet.bin"), recorder);
    ASSERT_TRUE(driveUntil([&] { return recorder->lastPercent == 50.0; }));

    // The link gives up after 30 s without a reply; time moves only while the worker waits on it.
    auto* virtualClock = &clock.clock();
    for (int i = 0; i < 4 && recorder->ended == 0; ++i) {
        ASSERT_TRUE(driveUntil([&] { return virtualClock->subscriberCount() > 0; }));
        oskit::MainQueue::advanceBy(31000);
        driveUntil([&] { return recorder->ended == 1; }, 1);
    }
    EXPECT_EQ(recorder->errors, std::vector<int64_t>{XJFileDownload::ERR_DLD_EXCEPTION()});
}

}  // namespace
