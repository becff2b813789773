// A whole organisation of 10,000 units and 100,000 users fetched over HTTP from a loopback web
// server and written into the account database: time and the process's peak memory.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/manager/XJOrgManager.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XIServiceListener.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "SideBySide.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "testing/LocalHttpServer.h"

namespace {

// The product, 10,000 x 10 = 100,000 users, is also spelled out in the label of the limit at the
// end, so the two change together.
constexpr int kUnits = 10000;
constexpr int kUsersPerUnit = 10;

// Builds one root unit with all the others directly beneath it, a wide tree and not a deep one.
// User numbers run on across units, so member 4 of unit 3 is U34, while order_id starts again at 0
// in each unit.
std::string wholeTree()
{
    std::string json = R"({"error_code":0,"sync_id":"s1","data":[{"dept_id":"ROOT","name":"Company","sub_dept":[)";
    for (int unit = 0; unit < kUnits; ++unit) {
        if (unit > 0)
            json += ",";
        json += R"({"dept_id":"D)" + std::to_string(unit) + R"(","name":"Unit )" + std::to_string(unit) +
                R"(","order_id":)" + std::to_string(unit) + R"(,"users":[)";
        for (int member = 0; member < kUsersPerUnit; ++member) {
            const std::string user = std::to_string(unit * kUsersPerUnit + member);
            if (member > 0)
                json += ",";
            json += R"({"userid":"U)" + user + R"(","name":"Name )" + user + R"(","order_id":)" +
                    std::to_string(member) + "}";
        }
        json += "]}";
    }
    // Closes, in order, the sub_dept array, the root unit, the data array and the reply object.
    return json + "]}]}";
}

// The flag is a plain bool, so the callback has to run on the same thread as the loop that polls
// it.
class Done : public XIServiceListener {
public:
    void onGetEntireOrg(const std::shared_ptr<XJResponseNTE_GAO>&) override { done = true; }
    bool done = false;
};

// On Linux ru_maxrss is in KiB. It is a high-water mark for the whole process that never falls, so
// it also covers the reply text and the server running in this process.
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_WholeOrganisationOverHttpIntoSQLite(benchmark::State& state)
{
    oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
    // Declared before the server, whose handler holds it by reference, so that it is destroyed
    // after it.
    const std::string body = wholeTree();
    testkit::LocalHttpServer web;
    // Served from the one copy, uncompressed, so that the peak is the client's and not the server's
    // (a compressed body costs the in-process server tens of megabytes and seconds).
    web.routes().Post("/imapp/depts", [&body](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/json",
                                 [&body](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // The min stops a requested range from running past the end
                                     // of the body.
                                     return sink.write(body.data() + offset, std::min(length, body.size() - offset));
                                 });
    });
    web.start();
    auto info = std::make_shared<XJLoginInfo>();
    info->setUserID("me");
    info->setSSID("s1");
    info->setWebserver(web.baseUrl());
    // The manager finds the web server through this login info, so it is set before the first
    // sync.
    XJSignedInUser::setLoginInfo(info);
    const auto path = std::filesystem::temp_directory_path() / "imsdk-manager-org-sync-bench.db";

    for (auto _ : state) {
        // Deleting the last round's file and opening a new database stay outside the measured
        // time; each round then writes into an empty one.
        state.PauseTiming();
        std::filesystem::remove(path);
        XJDataHelper::setDbName(path.string());
        auto listener = std::make_shared<Done>();
        auto org = std::make_shared<XJOrgManager>(listener);
        state.ResumeTiming();
        org->getEntireOrg_HTTP();
        oskit::MainQueue::runLoop().runUntil([&] { return listener->done; }, std::chrono::minutes(2));
        if (!listener->done)
            state.SkipWithError("the sync did not end");
    }
    std::filesystem::remove(path);
    state.counters["users"] = kUnits * kUsersPerUnit;
    state.counters["reply_KiB"] = static_cast<double>(body.size()) / 1024;
    // Read after the loop, so it is the peak over all the rounds.
    state.counters["peak_RSS_KiB"] = static_cast<double>(peakResidentKiB());
}

// A fixed iteration count becomes part of the reported name, the iterations:3 by which the limit
// below finds this benchmark.
BENCHMARK(BM_WholeOrganisationOverHttpIntoSQLite)->Unit(benchmark::kMillisecond)->Iterations(SideBySide::iterations(3));

// The bool exists for its initializer, which makes the call during static initialization. 1024
// takes the counter from KiB to the label's unit, so the limit of 200 stands for 204,800 KiB.
const bool peakLimit = SideBySide::limit("organisation sync over HTTP, 10,000 units and 100,000 users: peak RSS, MB",
                                         "BM_WholeOrganisationOverHttpIntoSQLite/iterations:3", "peak_RSS_KiB", 1024, 200);

} // namespace
