// Downloads over a real socket: from the loopback file server, through a relay whose link is cut
// halfway, and from a scripted server that lies about offsets, lengths and digests.
#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/filetransfer/XJDownloadTarget.h"
#include "IMSDK/filetransfer/XJFileDownload.h"
#include "IMSDK/filetransfer/tests/TransferTestSupport.h"
#include "IMSDK/model/XJFileInfo.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "oskit/foundation/tests/SyncWatch.h"
#include "servers/messaging/MessagingServer.h"
#include "testing/LossyRelay.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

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

    // The names in the download folder, hidden ones too, sorted.
    std::vector<std::string> downloadFolderNames() const {
        std::vector<std::string> names;
        std::error_code error;
        for (std::filesystem::directory_iterator it(downloads(), error), end; !error && it != end; it.increment(error)) {
            names.push_back(it->path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A zip archive made by Python's zipfile from entry name → bytes (Python literal).
    std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& entries) {
        const auto archive = home / "made.zip";
        std::string script = "import zipfile\nwith zipfile.ZipFile('" + archive.string() +
                             "', 'w', zipfile.ZIP_DEFLATED) as z:\n";
        for (const auto& [name, bytes] : entries) script += "    z.writestr('" + name + "', " + bytes + ")\n";
        writeFile(home / "make.py", script);
        EXPECT_EQ(shell("python3 '" + (home / "make.py").string() + "'"), 0);
        std::string made = readFile(archive);
        std::filesystem::remove(archive);
        return made;
    }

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
        // A cut-short file under the real name would pass for the file and push the next try
        // to another name.
        EXPECT_TRUE(downloadFolderNames().empty());
        EXPECT_EQ(storedStatusOf("big"), 2);
    }

    auto retry = std::make_shared<DownloadRecorder>();
    const auto again = received("big", "big.bin");
    download(again, retry);
    EXPECT_EQ(retry->oks, 1);
    EXPECT_EQ(*again->getRealPath(), (downloads() / "big.bin").string());
    EXPECT_EQ(md5sumOf(*again->getRealPath()), md5Of(bytes));
    EXPECT_EQ(downloadFolderNames(), std::vector<std::string>{"big.bin"});
}

// Every name asked for may already hold something of the user's: a folder of that name, or a
// file where a folder is to be unpacked. The download then takes the next free name, fetches
// everything and leaves what was there as it was.
TEST_F(DownloadTest, WhatTheDownloadFolderHoldsIsNeitherTakenForTheDownloadNorOverwritten) {
    const std::string archive = archiveOf({{"one.txt", "b'sender'"}});
    const struct {
        const char* name;
        int32_t type;
        bool userHasAFolder;
        const char* landsAt;
    } cases[] = {
        {"album", XJAttach::TYPE_FOLDER(), true, "album(1)"},
        {"photos", XJAttach::TYPE_FOLDER(), false, "photos(1)"},
        {"report.pdf", XJAttach::TYPE_FILE(), true, "report(1).pdf"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto users = downloads() / c.name;
        writeFile(c.userHasAFolder ? users / "one.txt" : users, "mine");
        const bool folder = c.type == XJAttach::TYPE_FOLDER();
        const std::string id = "taken-" + std::to_string(++n);
        storeOnServer(id, c.name, folder ? archive : "report bytes");
        auto recorder = std::make_shared<DownloadRecorder>();
        const auto attach = received(id, c.name, c.type);
        download(attach, recorder);

        EXPECT_EQ(recorder->oks, 1);
        EXPECT_FALSE(recorder->percents.empty()) << "fetched, not taken for already there";
        EXPECT_EQ(readFile(c.userHasAFolder ? users / "one.txt" : users), "mine");
        EXPECT_EQ(*attach->getRealPath(), (downloads() / c.landsAt).string());
        EXPECT_EQ(readFile(folder ? downloads() / c.landsAt / "one.txt" : downloads() / c.landsAt),
                  folder ? "sender" : "report bytes");
    }
    EXPECT_EQ(downloadFolderNames(),
              (std::vector<std::string>{"album", "album(1)", "photos", "photos(1)", "report(1).pdf", "report.pdf"}));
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

// Whether the thread sleeps in the kernel on a lock word inside the object: a thread blocked on a
// mutex waits on its futex, whose address /proc shows as the call's first argument.
bool waitsForALockInside(pid_t thread, const void* object, std::size_t size) {
    std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    std::string address;
    if (!(call >> number >> address) || number != SYS_futex) return false;
    const auto word = std::stoull(address, nullptr, 16);
    const auto begin = reinterpret_cast<std::uintptr_t>(object);
    return word >= begin && word < begin + size;
}

// A listener that takes a step when it is let go: let go by the queue alone, it takes it while the
// queue holds its lock.
class StepWhenLetGo : public XIFileDldListener {
public:
    explicit StepWhenLetGo(std::function<void()> step) : step_(std::move(step)) {}
    ~StepWhenLetGo() override { step_(); }

private:
    std::function<void()> step_;
};

// A download that meets the stop while its listeners are still known tells them it failed; the
// stop is raised with their forgetting, under the queue's lock, so that none can. Here another
// holds that lock while every download is stopped.
TEST_F(DownloadTest, StopAllRaisesItsStopOnlyOnceItHoldsTheQueueLock) {
    std::thread stopping;
    std::atomic<pid_t> stopper{0};
    bool stopperWaits = false;
    bool stoppedMeanwhile = true;
    auto holder = std::make_shared<StepWhenLetGo>([&] {
        stopping = std::thread([&] {
            stopper = ::gettid();
            manager.stopAll();
        });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(stopperWaits = stopper != 0 && waitsForALockInside(stopper, &manager, sizeof manager)) &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::yield();
        }
        stoppedMeanwhile = manager.checkFlag();
    });
    XIFileDldListener* const held = holder.get();
    manager.addListener_andListener("held", holder);
    holder.reset();
    // The same listener without a share in it, so that the queue lets the last share go.
    manager.removeListener_andListener("held", std::shared_ptr<XIFileDldListener>(std::shared_ptr<void>(), held));
    stopping.join();

    ASSERT_TRUE(stopperWaits);
    EXPECT_FALSE(stoppedMeanwhile) << "stopped while another held the queue's lock";
    EXPECT_TRUE(manager.checkFlag());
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

MessagingFrame info(const std::string& guid, const std::string& size, const std::string& md5) {
    MessagingFrame reply;
    reply.cmdCode = FINFO;
    reply.props = {{"ferror", "0"}, {"fguid", guid}, {"fmd5", md5}, {"fname", "f.bin"}, {"fsize", size}};
    return reply;
}

MessagingFrame info(const std::string& guid, uint64_t size, const std::string& md5) {
    return info(guid, std::to_string(size), md5);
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
    std::string size;
    std::string md5;
    std::vector<MessagingFrame> blocks;
    bool succeeds;
};

TEST_F(DownloadTest, ServerLyingAboutOffsetsLengthsOrDigestsNeverGetsAFileMarkedDone) {
    const std::string half(4096, 'h');
    const std::string whole = half + half;
    const std::string wholeSize = std::to_string(whole.size());
    const std::vector<LyingServer> cases = {
        {"honest", wholeSize, md5Of(whole), {block("lie", "0", half), block("lie", "4096", half)}, true},
        {"block past the end", wholeSize, md5Of(whole), {block("lie", "8192", half)}, false},
        {"block longer than the file", "10", md5Of(whole), {block("lie", "0", whole)}, false},
        {"negative offset", wholeSize, md5Of(whole), {block("lie", "-4096", half)}, false},
        {"same block twice", wholeSize, md5Of(whole),
         {block("lie", "0", half), block("lie", "0", half), block("lie", "0", half)}, false},
        {"bytes differ from the digest", wholeSize, md5Of(whole),
         {block("lie", "0", half), block("lie", "4096", std::string(4096, 'x'))}, false},
        {"empty file with a digest of content", "0", md5Of("x"), {block("lie", "0", "")}, false},
        {"empty file", "0", md5Of(""), {block("lie", "0", "")}, true},
        {"block of another file", wholeSize, md5Of(whole), {block("other", "0", half)}, false},
        // -1 read as 2^64-1 let any offset in.
        {"negative size", "-1", md5Of(whole), {block("lie", "4398046507008", half)}, false},
        {"size that is no number", "8192 bytes", md5Of(whole), {block("lie", "0", half)}, false},
        {"4 TB announced, a block at its end", "4398046511104", md5Of(whole),
         {block("lie", "4398046507008", half)}, false},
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
            // Nothing of a failed download stays, under its name or any other.
            EXPECT_TRUE(downloadFolderNames().empty());
        } else {
            EXPECT_EQ(std::to_string(std::filesystem::file_size(*attach->getRealPath())), lying.size);
            std::filesystem::remove(*attach->getRealPath());
        }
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

// The archive is whole and its digest right, and still it does not give the folder: the download
// has failed, and leaves nothing behind.
TEST_F(DownloadTest, AFolderArchiveThatDoesNotUnpackWhollyIsAFailedDownload) {
    std::string damaged = archiveOf({{"data.txt", "__import__('random').Random(7).randbytes(20000)"}});
    damaged[damaged.size() / 2] ^= 0x5A;  // inside the entry's data
    const std::pair<const char*, std::string> cases[] = {
        {"an entry leading out", archiveOf({{"fine.txt", "b'fine'"}, {"../../escaped.txt", "b'escaped'"}})},
        {"damaged data", damaged},
        // 20 MB of zeros in some 20 KB: far beyond what real files compress to.
        {"a bomb", archiveOf({{"zeros.bin", "bytes(20 * 1000 * 1000)"}})},
        {"one name twice", archiveOf({{"twice.txt", "b'first'"}, {"twice.txt", "b'second'"}})},
    };
    int n = 0;
    for (const auto& [name, archive] : cases) {
        SCOPED_TRACE(name);
        const std::string id = "bad-folder-" + std::to_string(++n);
        storeOnServer(id, "evil", archive);
        auto recorder = std::make_shared<DownloadRecorder>();
        download(received(id, "evil", XJAttach::TYPE_FOLDER()), recorder);

        EXPECT_EQ(recorder->oks, 0);
        EXPECT_EQ(recorder->errors, std::vector<int64_t>{XJFileDownload::ERR_DLD_EXCEPTION()});
        EXPECT_EQ(storedStatusOf(id), 2);
        const auto rows = XJDataHelper::getAttachs("m-" + id);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_FALSE(rows.front()->getRealPath()) << "a failed row points at nothing";
        EXPECT_TRUE(downloadFolderNames().empty());
        EXPECT_FALSE(std::filesystem::exists(downloads().parent_path() / "escaped.txt"));
    }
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
    // Half the file is on the disk, under a name of the download's own: what a killed process
    // leaves behind.
    const auto during = downloadFolderNames();
    ASSERT_EQ(during.size(), 1u);
    EXPECT_NE(during.front(), "quiet.bin");
    std::filesystem::copy_file(downloads() / during.front(), home / "leftover");

    // The link gives up after 30 s without a reply; time moves only while the worker waits on it.
    auto* virtualClock = &clock.clock();
    for (int i = 0; i < 4 && recorder->ended == 0; ++i) {
        ASSERT_TRUE(driveUntil([&] { return virtualClock->subscriberCount() > 0; }));
        oskit::MainQueue::advanceBy(31000);
        driveUntil([&] { return recorder->ended == 1; }, 1);
    }
    EXPECT_EQ(recorder->errors, std::vector<int64_t>{XJFileDownload::ERR_DLD_EXCEPTION()});
    EXPECT_TRUE(downloadFolderNames().empty());

    // The next try, after a process killed in the middle, starts afresh over what it left.
    std::filesystem::copy_file(home / "leftover", downloads() / during.front());
    const std::string bytes(8192, 'q');
    signInTo(files.port());
    storeOnServer("quiet", "quiet.bin", bytes);
    auto retry = std::make_shared<DownloadRecorder>();
    const auto again = received("quiet", "quiet.bin");
    download(again, retry);
    EXPECT_EQ(retry->oks, 1);
    EXPECT_EQ(downloadFolderNames(), std::vector<std::string>{"quiet.bin"});
    EXPECT_EQ(readFile(downloads() / "quiet.bin"), bytes);
}

// Where the hidden file a download is written into cannot be made, the download fails at once:
// nothing is fetched that could not be kept, and what stands there is left alone.
TEST_F(DownloadTest, ADownloadWhoseHiddenFileCannotBeMadeFailsBeforeAskingForTheBytes) {
    const std::string bytes = "never kept";
    const std::string id = "blocked";
    const std::filesystem::path temporary =
        XJDownloadTarget((downloads() / "blocked.txt").string(), id, false).temporaryPath();
    writeFile(temporary / "mine.txt", "the user's");  // a folder of that name, not empty
    MessagingServer server;
    server.replyTo(FGET, info(id, bytes.size(), md5Of(bytes)));
    server.answerWith(FSTART, [&](const MessagingFrame& request) {
        MessagingFrame data = block(id, "0", bytes);
        data.cmdOrder = request.cmdOrder;
        return data.encode(std::nullopt, "");
    });
    server.start();
    signInTo(server.port());
    auto recorder = std::make_shared<DownloadRecorder>();
    const auto attach = received(id, "blocked.txt");
    download(attach, recorder);

    EXPECT_EQ(recorder->oks, 0);
    EXPECT_EQ(recorder->errors, std::vector<int64_t>{XJFileDownload::ERR_DLD_EXCEPTION()});
    EXPECT_EQ(storedStatusOf(id), 2);
    EXPECT_TRUE(server.receivedWithCode(FSTART).empty()) << "the bytes were asked for";
    EXPECT_EQ(readFile(temporary / "mine.txt"), "the user's");
    EXPECT_EQ(downloadFolderNames(), std::vector<std::string>{temporary.filename().string()});
}

// A listener whose queue of connections is full: the kernel drops the next one's handshake, so a
// connect to it is never answered.
class UnansweringListener {
public:
    UnansweringListener() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ready_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(listener_, 0) == 0 &&
                 ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port_ = ntohs(address.sin_port);
        // The one connection the queue holds.
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ready_ = ready_ && filler_ >= 0 && ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~UnansweringListener() {
        if (filler_ >= 0) ::close(filler_);
        if (listener_ >= 0) ::close(listener_);
    }
    bool ready() const { return ready_; }
    uint16_t port() const { return port_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    uint16_t port_ = 0;
    bool ready_ = false;
};

TEST_F(DownloadTest, AFileServerThatNeverAnswersTheConnectFailsTheDownloadAsANetworkError) {
    UnansweringListener silent;
    ASSERT_TRUE(silent.ready());
    signInTo(silent.port());
    auto recorder = std::make_shared<DownloadRecorder>();
    const auto attach = received("unreached", "unreached.txt");
    download(attach, recorder);

    EXPECT_EQ(recorder->oks, 0);
    EXPECT_EQ(recorder->errors, std::vector<int64_t>{XJFileDownload::ERR_NETWORK_ERROR()});
    EXPECT_EQ(storedStatusOf("unreached"), 2);
    EXPECT_TRUE(downloadFolderNames().empty());
}

}  // namespace

namespace {

// One flush in the download folder: of what, how big it was, and whether the file's own name
// held anything yet.
struct DownloadSync {
    std::filesystem::path path;
    bool isFolder = false;
    int64_t size = 0;
    bool named = false;
};

// After a power cut the store's word that a download is done must find the whole file under its
// name: the bytes reach the disk before the rename, and the name before the download is reported.
TEST_F(DownloadTest, TheFilesBytesReachTheDiskBeforeItsNameAndItsNameBeforeItIsRecorded) {
    const std::string bytes = randomBytes(200 * 1024 + 3, 15);
    storeOnServer("durable", "contract.pdf", bytes);
    const auto named = downloads() / "contract.pdf";
    std::mutex lock;
    std::vector<DownloadSync> syncs;
    auto recorder = std::make_shared<DownloadRecorder>();
    const auto attach = received("durable", "contract.pdf");
    {
        const SyncWatch watch([&](const std::filesystem::path& path, int fd) {
            struct stat facts {};
            ::fstat(fd, &facts);
            const std::lock_guard held(lock);
            if (path == downloads() || path.parent_path() == downloads())
                syncs.push_back({path, S_ISDIR(facts.st_mode), facts.st_size, std::filesystem::exists(named)});
            return true;
        });
        download(attach, recorder);
    }
    EXPECT_EQ(recorder->oks, 1);
    EXPECT_EQ(storedStatusOf("durable"), 1);
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_TRUE(XJDownloadTarget::isTemporaryName(syncs[0].path.filename().string())) << syncs[0].path;
    EXPECT_FALSE(syncs[0].isFolder);
    EXPECT_EQ(syncs[0].size, static_cast<int64_t>(bytes.size()));
    EXPECT_FALSE(syncs[0].named) << "renamed before its bytes were on the disk";
    EXPECT_EQ(syncs[1].path, downloads());
    EXPECT_TRUE(syncs[1].named);
}

// A flush the disk refuses (full, failing) is a failed download: nothing under the name, the
// store not told it is done, and the next try fetches it again.
TEST_F(DownloadTest, ADownloadTheDiskDoesNotTakeFailsAndIsNotRecordedDone) {
    const std::string archive = archiveOf({{"inner/page.txt", "b'page'"}});
    const struct {
        const char* refused;
        int32_t type;
        bool folderRefused;  // else a file's
    } cases[] = {
        {"a file's bytes", XJAttach::TYPE_FILE(), false},
        {"a file's name", XJAttach::TYPE_FILE(), true},
        {"an unpacked folder's files", XJAttach::TYPE_FOLDER(), false},
        {"an unpacked folder's name", XJAttach::TYPE_FOLDER(), true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        const std::string id = "refused-" + std::to_string(++n);
        const bool folder = c.type == XJAttach::TYPE_FOLDER();
        storeOnServer(id, "kept", folder ? archive : "file bytes");
        auto recorder = std::make_shared<DownloadRecorder>();
        {
            const SyncWatch watch([&](const std::filesystem::path& path, int fd) {
                struct stat facts {};
                ::fstat(fd, &facts);
                // The name's flush is the download folder's; the unpacked tree's own folders are not refused.
                const bool refused = c.folderRefused ? path == downloads() : S_ISREG(facts.st_mode);
                return !(refused && path.string().starts_with(downloads().string()));
            });
            download(received(id, "kept", c.type), recorder);
        }
        EXPECT_EQ(recorder->oks, 0);
        EXPECT_EQ(recorder->errors, std::vector<int64_t>{XJFileDownload::ERR_DLD_EXCEPTION()});
        EXPECT_EQ(storedStatusOf(id), 2);
        EXPECT_TRUE(downloadFolderNames().empty());

        auto retry = std::make_shared<DownloadRecorder>();
        download(received(id, "kept", c.type), retry);
        EXPECT_EQ(retry->oks, 1);
        EXPECT_EQ(storedStatusOf(id), 1);
        EXPECT_EQ(readFile(folder ? downloads() / "kept" / "inner" / "page.txt" : downloads() / "kept"),
                  folder ? "page" : "file bytes");
        std::filesystem::remove_all(downloads() / "kept");
    }
}

}  // namespace
