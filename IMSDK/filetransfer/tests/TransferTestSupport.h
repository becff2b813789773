#pragma once

// What the transfer tests share: a loopback file server with a signed-in session that names it,
// an account database, a driver of the main loop and the virtual clock, recording listeners and
// files of known content.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XIFileDldListener.h"
#include "IMSDK/filetransfer/XIFileULDListener.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "servers/files/FileServer.h"

namespace transfertest {

// The file server's command codes.
inline constexpr int16_t FCANCEL = XJCmdCode::CMD_FCANCEL();
inline constexpr int16_t FDATA = XJCmdCode::CMD_FDATA();
inline constexpr int16_t FGET = XJCmdCode::CMD_FGET();
inline constexpr int16_t FINFO = XJCmdCode::CMD_FINFO();
inline constexpr int16_t FOK = XJCmdCode::CMD_FOK();
inline constexpr int16_t FSTART = XJCmdCode::CMD_FSTART();
inline constexpr int16_t FUPLOAD = XJCmdCode::CMD_FUPLOAD();

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string randomBytes(std::size_t length, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// The digest md5sum gives for the file.
inline std::string md5sumOf(const std::filesystem::path& path) {
    const std::string command = "md5sum '" + path.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    char digest[33] = {};
    const std::size_t read = std::fread(digest, 1, 32, pipe);
    ::pclose(pipe);
    return std::string(digest, read);
}

inline int shell(const std::string& command) {
    return std::system(command.c_str());
}

// Runs the main loop and, whenever a worker waits on the virtual clock, moves the clock one
// millisecond on, until the condition holds (bounded in real time). Each step costs at least
// as much real time as it moves the clock, so a worker's 30 s reply wait never runs out while
// the reply is on its way from the server thread.
inline bool driveUntil(const std::function<bool()>& done, int realSeconds = 60) {
    auto* clock = dynamic_cast<oskit::VirtualClock*>(oskit::Clock::current().get());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        oskit::MainQueue::runLoop().runUntil(done, std::chrono::milliseconds(1));
        if (!done() && clock && clock->subscriberCount() > 0) oskit::MainQueue::advanceBy(1);
    }
    oskit::MainQueue::runUntilIdle();
    return true;
}

// Runs the main loop with the clock standing still until the condition holds (bounded in real
// time). The condition is looked at between turns of the loop, where the loop itself does not
// watch the clock: there subscriberCount() counts the waits of the workers alone.
inline bool runUntilWithoutTime(const std::function<bool()>& done, int realSeconds = 60) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        oskit::MainQueue::runLoop().runUntil([] { return false; }, std::chrono::milliseconds(1));
    }
    return true;
}

// What an upload listener heard, in order; calls come from worker threads.
class UploadRecorder : public XIFileULDListener {
public:
    void onUploading_andPercent(const std::shared_ptr<XJAttach>& attach, int32_t percent) override {
        std::lock_guard guard(mutex);
        percents.push_back(percent);
    }
    void onUploadFailed_withError(const std::shared_ptr<XJAttach>& attach, int64_t error) override {
        std::lock_guard guard(mutex);
        errors.push_back(error);
        ++ended;
    }
    void onUploadOk(const std::shared_ptr<XJAttach>& attach) override {
        std::lock_guard guard(mutex);
        ++oks;
        ++ended;
    }

    std::mutex mutex;
    std::vector<int32_t> percents;
    std::vector<int64_t> errors;
    std::atomic<int> oks{0};
    std::atomic<int> ended{0};
};

class DownloadRecorder : public XIFileDldListener {
public:
    void onDownloading_andPercent(const std::shared_ptr<XJAttach>& attach, double percent) override {
        std::lock_guard guard(mutex);
        percents.push_back(percent);
        lastPercent = percent;
    }
    void onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, int64_t error) override {
        std::lock_guard guard(mutex);
        errors.push_back(error);
        ++ended;
    }
    void onDownloadOk(const std::shared_ptr<XJAttach>& attach) override {
        ++oks;
        ++ended;
    }

    std::mutex mutex;
    std::vector<double> percents;
    std::atomic<double> lastPercent{0};
    std::vector<int64_t> errors;
    std::atomic<int> oks{0};
    std::atomic<int> ended{0};
};

// A signed-in session whose file server is a loopback one, with the account's database open.
class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        oskit::AppFolders::createStandardFolders();
        files.start();
        signInTo(files.port());
        ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "demo@s1.db").string()));
    }

    void TearDown() override { files.stop(); }

    static void signInTo(uint16_t filePort) {
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserName("Demo User");
        info->setUserID("10001");
        info->setSSID("s1");
        info->setLoginServer("127.0.0.1");
        info->setFileServerArray({XJServerInfo::initWithIP_andPort("127.0.0.1", filePort)});
        XJSignedInUser::setLoginInfo(info);
    }

    // An attachment of a stored file, as a sent message carries it.
    static std::shared_ptr<XJAttach> attachOf(const std::filesystem::path& path, const std::string& id,
                                              std::string msgType = "0") {
        auto attach = std::make_shared<XJAttach>();
        attach->setId(id);
        attach->setMsgID(id);
        attach->setMsgType(std::move(msgType));
        attach->setName(path.filename().string());
        attach->setPath(path.string());
        attach->setSize(std::filesystem::file_size(path));
        attach->setType(XJAttach::TYPE_FILE());
        attach->setStatus(5);
        return attach;
    }

    oskit::VirtualClockScope clock;
    std::filesystem::path home = oskit::AppFolders::home();
    testkit::FileServer files{oskit::AppFolders::home() / "fileserver"};
};

}  // namespace transfertest
