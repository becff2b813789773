// A whole organisation of 10,000 units and 100,000 users arrives gzipped in one notice and is
// written into the account database in one transaction.
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "IMSDK/command/XJResponseNTE_GAO.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/utilites/XJDataBuffer.h"
#include "oskit/foundation/Gzip.h"

namespace {

constexpr int kUnits = 10000;
constexpr int kUsersPerUnit = 10;

std::string organisationDocument() {
    std::string document = "<org><ao>";
    for (int unit = 0; unit < kUnits; ++unit) {
        const std::string id = "D" + std::to_string(unit);
        document += "<o s1=\"root\" s2=\"" + id + "\" s3=\"Unit " + std::to_string(unit) + "\" s4=\"" +
                    std::to_string(unit) + "\">";
        for (int member = 0; member < kUsersPerUnit; ++member) {
            const std::string user = std::to_string(unit * kUsersPerUnit + member);
            document += "<u s1=\"U" + user + "\" s2=\"Name " + user + "\" s3=\"" + std::to_string(member) + "\"/>";
        }
        document += "</o>";
    }
    return document + "</ao></org>";
}

std::shared_ptr<XJResponse> notice(const std::string& zipped) {
    const std::string body =
        "1 sync1\ndatazip:1\ncontent-length:" + std::to_string(zipped.size()) + "\n\n" + zipped + "\n";
    auto command = std::make_shared<XJResponse>();
    command->setCmdCode(815);
    command->parseBodyBuffer_atOffset(XJDataBuffer(body), 0);
    return command;
}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_WholeOrganisationIntoSQLite(benchmark::State& state) {
    auto info = std::make_shared<XJLoginInfo>();
    info->setUserID("me");
    info->setSSID("s1");
    XJIM::getInstance().setLoginInfo(info);
    const std::string document = organisationDocument();
    const std::string zipped = oskit::Gzip::compress(document);
    const auto path = std::filesystem::temp_directory_path() / "imsdk-command-org-bench.db";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        XJDataHelper::setDbName(path.string());
        auto command = notice(zipped);
        state.ResumeTiming();
        auto parsed = ABSResponse::make<XJResponseNTE_GAO>(*command);
        benchmark::DoNotOptimize(parsed);
    }
    std::filesystem::remove(path);
    state.counters["users"] = kUnits * kUsersPerUnit;
    state.counters["zipped_KiB"] = static_cast<double>(zipped.size()) / 1024;
    state.counters["document_KiB"] = static_cast<double>(document.size()) / 1024;
    state.counters["peak_RSS_KiB"] = static_cast<double>(peakResidentKiB());
}

BENCHMARK(BM_WholeOrganisationIntoSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
