// MB/s of one upload and one download of a 100 MB file over loopback, the upload within the
// pacing of 4096-byte packets with their half-millisecond pauses, the download beside curl
// fetching the same file from a loopback HTTP server. Run on the system clock.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/filetransfer/XJFileUpload.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/network/XJSocketExManager.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "servers/files/FileServer.h"
#include "testing/LocalHttpServer.h"

namespace {

// 1 MB where ZUL_BENCH_ONCE asks for the cheapest run, which shows only that the transfers work.
const std::uint64_t FILE_BYTES = std::getenv("ZUL_BENCH_ONCE") ? 1000ull * 1000 : 100ull * 1000 * 1000;

using Clock = std::chrono::steady_clock;

// Megabytes are decimal here: 100,000,000 bytes in 2 seconds give 100 / 2 = 50 MB/s.
double megabytesPerSecond(std::uint64_t bytes, Clock::duration spent) {
    return static_cast<double>(bytes) / 1e6 / std::chrono::duration<double>(spent).count();
}

// The fixed seed gives the same bytes in every run, so figures from two runs are for the same
// content.
void makeFile(const std::filesystem::path& path) {
    std::mt19937_64 generator(42);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string chunk(1 << 20, '\0');
    // The chunk is 1 MiB, a multiple of 8, so the last eight-byte copy ends exactly at its end.
    // FILE_BYTES is not a multiple of the chunk: for 100,000,000 bytes, 95 whole chunks make
    // 99,614,720 and the 96th write is cut to the remaining 385,280.
    for (std::uint64_t written = 0; written < FILE_BYTES; written += chunk.size()) {
        for (std::size_t i = 0; i < chunk.size(); i += 8) {
            const std::uint64_t value = generator();
            std::memcpy(chunk.data() + i, &value, 8);
        }
        out.write(chunk.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(chunk.size(), FILE_BYTES - written)));
    }
}

// Runs the main loop, where the transfer's socket callbacks run, until the worker is done.
void runMainLoopUntil(const std::atomic<bool>& done) {
    // The flag is atomic because an upload sets it from a worker thread while this loop polls it.
    // Ten minutes bounds the wait.
    oskit::MainQueue::runLoop().runUntil([&] { return done.load(); }, std::chrono::minutes(10));
}

// Records success alone: whatever else happens to the upload, ok stays false and uploadOnce
// reports 0.
class UploadOutcome : public XIFileULDListener {
public:
    void onUploadOk(const std::shared_ptr<XJAttach>&) override { ok = true; }
    std::atomic<bool> ok{false};
};

// startUpload runs on a worker thread because this thread has to keep the main loop turning for
// the socket callbacks. The local flag says only that startUpload has returned; whether the file
// went through comes from the listener.
double uploadOnce(const std::shared_ptr<XJAttach>& attach) {
    auto upload = XJFileUpload::initWithSocketManager_andAttach(std::make_shared<XJSocketExManager>(), attach);
    auto outcome = std::make_shared<UploadOutcome>();
    upload->setUploadListener(outcome);
    std::atomic<bool> done{false};
    const auto start = Clock::now();
    std::thread worker([&] {
        upload->startUpload();
        done = true;
    });
    runMainLoopUntil(done);
    // The worker uses upload and done by reference, so it has to end before they go out of scope.
    // The clock is read after the join, which therefore counts in the upload's time.
    worker.join();
    return outcome->ok ? megabytesPerSecond(FILE_BYTES, Clock::now() - start) : 0;
}

class Completion : public XIFileDldListener {
public:
    void onDownloadFailed_andError(const std::shared_ptr<XJAttach>&, int64_t error) override {
        // Set before done, so that a reader woken by done already sees the failure.
        failed = true;
        done = true;
    }
    void onDownloadOk(const std::shared_ptr<XJAttach>&) override { done = true; }
    std::atomic<bool> done{false};
    std::atomic<bool> failed{false};
};

double downloadOnce(const std::string& guid, const std::filesystem::path& target) {
    // A file left from an earlier fetch must not be there when the download starts.
    std::filesystem::remove(target);
    auto attach = std::make_shared<XJAttach>();
    attach->setId(guid);
    attach->setName("bench.bin");
    attach->setPath(target.string());
    auto completion = std::make_shared<Completion>();
    const auto start = Clock::now();
    XJFileDLManager::getInstance().addDownloadFile_andListener(attach, completion);
    runMainLoopUntil(completion->done);
    // The time is taken before the queue is drained, so main-queue work left over after the
    // completion callback does not slow the figure.
    const auto spent = Clock::now() - start;
    oskit::MainQueue::runUntilIdle();
    return completion->failed ? 0 : megabytesPerSecond(FILE_BYTES, spent);
}

// The body goes to the target file and -s silences the progress output, so the pipe carries just
// the average speed in bytes per second. A reply of 500000000 becomes 500 MB/s; no pipe or no
// number gives 0, which main counts as a failure.
double curlOnce(const std::string& url, const std::filesystem::path& target) {
    const std::string command = "curl -s -o '" + target.string() + "' -w '%{speed_download}' '" + url + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    double bytesPerSecond = 0;
    if (pipe) {
        if (std::fscanf(pipe, "%lf", &bytesPerSecond) != 1) bytesPerSecond = 0;
        ::pclose(pipe);
    }
    return bytesPerSecond / 1e6;
}

}  // namespace

int main() {
    XJLog::LOG_DEBUG(false);
    // The process id keeps the folders of two runs at the same time apart.
    const auto root = std::filesystem::temp_directory_path() / ("zul-transfer-bench-" + std::to_string(::getpid()));
    // The root has to be set before the folders are created and before the database and source
    // file are placed under it; an ofstream creates no folders itself.
    oskit::AppFolders::setRoot(root);
    oskit::AppFolders::createStandardFolders();
    XJDataHelper::setDbName((root / "Documents" / "bench.db").string());
    // Attachment paths outside the documents folder are read as relative to it.
    const auto source = root / "Documents" / "source.bin";
    makeFile(source);

    testkit::FileServer files(root / "fileserver");
    files.start();
    // Login info filled in by hand takes the place of a sign-in. It is built after the file server
    // has started, since it carries that server's host and port.
    auto info = std::make_shared<XJLoginInfo>();
    info->setUserName("bench");
    info->setSSID("s1");
    info->setLoginServer(files.host());
    info->setFileServerArray({XJServerInfo::initWithIP_andPort(files.host(), files.port())});
    XJSignedInUser::setLoginInfo(info);

    auto attach = std::make_shared<XJAttach>();
    attach->setId("bench-upload");
    attach->setName("bench.bin");
    attach->setPath(source.string());
    // Must equal the length makeFile wrote; both come from FILE_BYTES.
    attach->setSize(FILE_BYTES);
    // The upload has to come first: the download asks for the same id, and curl fetches the file
    // the upload left on the server.
    const double up = uploadOnce(attach);
    std::printf("upload   %7.1f MB/s (4096-byte packets, 0.5 ms apart)\n", up);

    const auto stored = files.store().dataPath("bench-upload");
    testkit::LocalHttpServer http;
    // The HTTP server exposes the file server's own folder, so curl reads the very file that was
    // stored, under its stored name.
    http.routes().set_mount_point("/", (root / "fileserver").string());
    http.start();
    const auto target = root / "Documents" / "fetched.bin";
    const double down = downloadOnce("bench-upload", target);
    const double curl = curlOnce(http.baseUrl() + "/" + stored->filename().string(), root / "curl.bin");
    std::printf("download %7.1f MB/s\n", down);
    std::printf("curl     %7.1f MB/s (same file, loopback HTTP)\n", curl);
    // A share of curl's speed: 300 against 600 MB/s prints 0.50. Zero from curl prints 0.00
    // instead of dividing by it.
    std::printf("download / curl = %.2f\n", curl > 0 ? down / curl : 0.0);

    // Both servers stop before the folder they serve from is deleted.
    http.stop();
    files.stop();
    std::filesystem::remove_all(root);
    // A transfer that failed gave no figure.
    if (up <= 0 || down <= 0 || curl <= 0) {
        std::fprintf(stderr, "a transfer failed\n");
        return 1;
    }
    return 0;
}
