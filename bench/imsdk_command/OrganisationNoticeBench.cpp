// A whole organisation of 10,000 units and 100,000 users arrives gzipped in one notice and is
// written into the account database in one transaction, beside the same rows inserted straight
// through the sqlite3 API.
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "NumberedId.h"
#include "SideBySide.h"

#include "IMSDK/command/XJResponseNTE_GAO.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/utilites/XJDataBuffer.h"
#include "oskit/foundation/Gzip.h"

namespace {

// Times one organisation notice from parsed command to stored rows, and a hand-written SQLite load
// of the same size to hold it against. The first benchmark builds an XML document, zips it, wraps
// it in the text of a command and times only the construction of the response from it. The second
// times prepared inserts into a file of its own. Both begin each round by deleting their database
// file and naming it again through XJDataHelper with the clock stopped. These two constants size
// both loads, so a change here keeps them equal, while the titles that quote 10,000 and 100,000
// are plain text.
constexpr int kUnits = 10000;
constexpr int kUsersPerUnit = 10;

// Users are nested inside their unit's element, and every unit names root as its parent in s1.
// User numbers run on across units: unit 3, member 7 gives 3 * 10 + 7 = 37, so the element carries
// U37, Name 37 and the position 7. No number repeats, because member stays below kUsersPerUnit.
std::string organisationDocument() {
    std::string document = "<org><ao>";
    for (int unit = 0; unit < kUnits; ++unit) {
        const std::string id = NumberedId("D", unit);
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

// The content-length is the size of the zipped bytes, not of the document. Joining std::string
// values keeps any zero bytes in the payload, which a C string would cut short.
std::shared_ptr<XJResponse> notice(const std::string& zipped) {
    const std::string body =
        "1 sync1\ndatazip:1\ncontent-length:" + std::to_string(zipped.size()) + "\n\n" + zipped + "\n";
    auto command = std::make_shared<XJResponse>();
    command->setCmdCode(815);
    command->parseBodyBuffer_atOffset(XJDataBuffer(body), 0);
    return command;
}

// The figure is the highest resident size of the whole process so far, which never goes down
// again, so it also covers building the document and any benchmark run earlier. Linux gives
// ru_maxrss in KiB, which the name relies on.
long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_WholeOrganisationIntoSQLite(benchmark::State& state) {
    auto info = std::make_shared<XJLoginInfo>();
    info->setUserID("me");
    // The raw benchmark writes the same s1 into its SAASID columns, so the two must be changed
    // together.
    info->setSSID("s1");
    XJSignedInUser::setLoginInfo(info);
    const std::string document = organisationDocument();
    const std::string zipped = oskit::Gzip::compress(document);
    const auto path = std::filesystem::temp_directory_path() / "imsdk-command-org-bench.db";
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting comes before setDbName so that the name refers to a fresh file. On the first
        // round there may be nothing to delete, which remove accepts without throwing.
        std::filesystem::remove(path);
        XJDataHelper::setDbName(path.string());
        // The command is rebuilt each round with the clock stopped, so reading its header lines is
        // not part of the measured time.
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

// A fixed count becomes part of the benchmark's name as /iterations:3, and the comparisons at the
// end look it up under that full name.
BENCHMARK(BM_WholeOrganisationIntoSQLite)->Unit(benchmark::kMillisecond)->Iterations(SideBySide::iterations(3));

// Aborts when the SQL does not compile, for instance because a table is absent. The caller owns
// the statement and must finalize it.
sqlite3_stmt* prepared(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::abort();
    }
    return statement;
}

// Positions count from 1. SQLITE_TRANSIENT makes SQLite copy the text, which is needed because
// callers pass temporaries that are gone before the statement runs.
void bindText(sqlite3_stmt* statement, int position, const std::string& text) {
    sqlite3_bind_text(statement, position, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The reset lets the statement be bound and run again. It does not clear the bindings, so each
// caller binds its changing values anew before every run.
void run(sqlite3_stmt* statement) {
    sqlite3_step(statement);
    sqlite3_reset(statement);
}

// The rows the notice stores (units, users, memberships), inserted by statements prepared once
// into a fresh account file, in one transaction.
void BM_WholeOrganisationIntoSQLiteRaw(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "imsdk-command-org-bench-raw.db";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        XJDataHelper::setDbName(path.string());
        sqlite3* db = nullptr;
        // Without SQLITE_OPEN_CREATE this opens an existing file only. The setDbName call above
        // therefore has to leave the file and its tables in place, or prepared aborts.
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        state.ResumeTiming();
        sqlite3_stmt* unitInsert = prepared(db, "insert into Depart(_ID, PARENTID, NAME, ORDERID) values(?, ?, ?, ?)");
        sqlite3_stmt* userInsert = prepared(db, "insert into User(ID, ITEMINDEX ,NAME ,SAASID) values(?, ? ,?,?)");
        sqlite3_stmt* relationInsert = prepared(
            db, "insert into Relation(PARENTID, SAASID, TYPE, USERID, ITEMINDEX, ExtData, EXTDATA1, EXTDATA2) "
                "values(?, ?, ?, ?, ?, ?, ?, ?)");
        // One transaction spans 10,000 units, 100,000 users and 100,000 memberships. Without it
        // each of the 210,000 inserts would commit by itself.
        sqlite3_exec(db, "begin exclusive transaction", nullptr, nullptr, nullptr);
        for (int unit = 0; unit < kUnits; ++unit) {
            const std::string id = NumberedId("d", unit);
            bindText(unitInsert, 1, id);
            bindText(unitInsert, 2, "root");
            bindText(unitInsert, 3, "Unit " + std::to_string(unit));
            sqlite3_bind_int64(unitInsert, 4, unit);
            run(unitInsert);
            for (int member = 0; member < kUsersPerUnit; ++member) {
                const std::string user = NumberedId("u", unit * kUsersPerUnit + member);
                bindText(userInsert, 1, user);
                sqlite3_bind_int64(userInsert, 2, member);
                bindText(userInsert, 3, "name " + std::to_string(unit * kUsersPerUnit + member));
                bindText(userInsert, 4, "s1");
                run(userInsert);
                bindText(relationInsert, 1, id);
                bindText(relationInsert, 2, "s1");
                bindText(relationInsert, 3, "1");
                bindText(relationInsert, 4, user);
                // Positions 6 to 8, the three extra data columns, are not bound at all, and SQLite
                // stores NULL for them.
                sqlite3_bind_int64(relationInsert, 5, member);
                run(relationInsert);
            }
        }
        sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
        sqlite3_finalize(unitInsert);
        sqlite3_finalize(userInsert);
        sqlite3_finalize(relationInsert);
        state.PauseTiming();
        sqlite3_close_v2(db);
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}

BENCHMARK(BM_WholeOrganisationIntoSQLiteRaw)->Unit(benchmark::kMillisecond)->Iterations(SideBySide::iterations(3));

// This runs while globals are initialised, before there are any timings, so the name strings are
// all that ties it to the two benchmarks. They must match the registered names exactly.
const bool speed = SideBySide::compare("organisation notice, 10,000 units and 100,000 users, speed of the same inserts raw",
                                       "BM_WholeOrganisationIntoSQLite/iterations:3",
                                       "BM_WholeOrganisationIntoSQLiteRaw/iterations:3",
                                       SideBySide::Measure::speedOfReference, 0.6);
// The counter name must match the one set in the benchmark. Dividing by 1024 turns KiB into MB, so
// the figure of 64 stands for 65,536 KiB.
const bool memory = SideBySide::limit("organisation notice, peak RSS in MB", "BM_WholeOrganisationIntoSQLite/iterations:3",
                                      "peak_RSS_KiB", 1024.0, 64.0);

}  // namespace
