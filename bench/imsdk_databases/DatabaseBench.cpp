// The account store at the sizes of a long-used account, on a temporary file database.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "IMSDK/databases/XJDB.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "oskit/foundation/AppFolders.h"

namespace {

// A new account file in a temporary home folder, removed afterwards.
class TemporaryAccount {
public:
    TemporaryAccount()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "xjdb-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        oskit::AppFolders::setRoot(root_);
        oskit::AppFolders::createStandardFolders();
        XJDataHelper::setDbName((oskit::AppFolders::documents() / "bench@ss1.db").string());
    }
    ~TemporaryAccount()
    {
        oskit::AppFolders::setRoot({});
        std::filesystem::remove_all(root_);
    }

    // Rows written straight into the file, the way a long history accumulates.
    static void fill(const std::string& sql, int64_t rows, const std::function<std::vector<XJSqlArg>(int64_t)>& args)
    {
        const auto db = XJDB::getInstance().getDb();
        XJDataHelper::beginTransaction();
        for (int64_t row = 0; row < rows; ++row)
            db->executeUpdate(sql, args(row));
        XJDataHelper::commit();
    }

private:
    std::filesystem::path root_;
};

std::string date(int64_t n)
{
    return std::to_string(1700000000000000LL + n * 1000LL);
}

std::string partner(int64_t n)
{
    return "user" + std::to_string(n);
}

void BM_InsertOneToOneMessages(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TemporaryAccount account;
        state.ResumeTiming();
        XJDataHelper::beginTransaction();
        for (int64_t n = 0; n < 100000; ++n) {
            XJNormalMsg msg;
            msg.setId("msg-" + std::to_string(n));
            msg.setFromID(partner(n % 1000));
            msg.setReceivers("me");
            msg.setDate(date(n));
            msg.setType("0");
            msg.setStatus(4);
            msg.setSubject("hello " + std::to_string(n));
            msg.setContent("<XTF><text>hello</text></XTF>");
            XJDataHelper::insertNormalMsg(msg);
        }
        XJDataHelper::commit();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_InsertOneToOneMessages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MessagePageAtOneMillionRows(benchmark::State& state)
{
    TemporaryAccount account;
    TemporaryAccount::fill("insert into Message(_ID, _FROM, _TO, DATE, TYPE, STATUS, SUBJECT, COMINGTYPE) "
                           "values(?, ?, ?, ?, ?, ?, ?, ?)",
                           1000000, [](int64_t n) -> std::vector<XJSqlArg> {
                               const bool incoming = n % 2 == 0;
                               return {"msg-" + std::to_string(n), incoming ? partner(n % 1000) : "me",
                                       incoming ? "me" : partner(n % 1000), date(n), int64_t{0}, int64_t{5},
                                       "subject " + std::to_string(n), int64_t{incoming ? 0 : 1}};
                           });
    int64_t page = 0;
    for (auto _ : state) {
        const auto msgs =
            XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf(partner(page++ % 1000), 20, 0, false);
        if (msgs.size() != 20)
            state.SkipWithError("short page");
    }
}
BENCHMARK(BM_MessagePageAtOneMillionRows)->Unit(benchmark::kMillisecond);

void BM_RecentListWithUnreadCounts(benchmark::State& state)
{
    TemporaryAccount account;
    TemporaryAccount::fill("insert into Recent(ID, TYPE, NAME, DATE, CONTENT) values(?, ?, ?, ?, ?)", 5000,
                           [](int64_t n) -> std::vector<XJSqlArg> {
                               const bool group = n % 5 == 0;
                               return {group ? "group" + std::to_string(n) : partner(n), group ? "11" : "0",
                                       "Name " + std::to_string(n), date(n), "last words"};
                           });
    TemporaryAccount::fill("insert into User(ID, NAME) values(?, ?)", 5000,
                           [](int64_t n) -> std::vector<XJSqlArg> { return {partner(n), "Name " + std::to_string(n)}; });
    TemporaryAccount::fill("insert into Group_(_ID, NAME, TYPE) values(?, ?, 0)", 1000, [](int64_t n) -> std::vector<XJSqlArg> {
        return {"group" + std::to_string(n * 5), "Group " + std::to_string(n)};
    });
    TemporaryAccount::fill("insert into Message(_ID, _FROM, _TO, DATE, TYPE, STATUS, COMINGTYPE) values(?, ?, 'me', ?, 0, ?, 0)",
                           100000, [](int64_t n) -> std::vector<XJSqlArg> {
                               return {"msg-" + std::to_string(n), partner(n % 5000), date(n), int64_t{n % 3 ? 5 : 4}};
                           });
    TemporaryAccount::fill("insert into GroupMSG(ID, FROMID, GROUPID, DATE, TYPE, STATUS, COMINGTYPE) values(?, 'x', ?, ?, 11, ?, 0)",
                           100000, [](int64_t n) -> std::vector<XJSqlArg> {
                               return {"gmsg-" + std::to_string(n), "group" + std::to_string((n % 1000) * 5), date(n),
                                       int64_t{n % 3 ? 5 : 4}};
                           });
    for (auto _ : state) {
        benchmark::DoNotOptimize(XJDataHelper::getRecents());
        benchmark::DoNotOptimize(XJDataHelper::getRecentsUserInfos());
        benchmark::DoNotOptimize(XJDataHelper::getRecentsGroupInfos());
        benchmark::DoNotOptimize(XJDataHelper::getUnReadMessageCount());
        benchmark::DoNotOptimize(XJDataHelper::getUnReadGroupMessageCount());
    }
}
BENCHMARK(BM_RecentListWithUnreadCounts)->Unit(benchmark::kMillisecond);

void BM_ContactSearch(benchmark::State& state)
{
    TemporaryAccount account;
    TemporaryAccount::fill("insert into User(ID, NAME, NAMESP, NAMEALLSP, MOBILE) values(?, ?, ?, ?, ?)", 100000,
                           [](int64_t n) -> std::vector<XJSqlArg> {
                               const std::string number = std::to_string(n);
                               return {partner(n), "Name " + number, "N" + number, "name" + number,
                                       "138" + std::string(8 - std::min<size_t>(8, number.size()), '0') + number};
                           });
    for (auto _ : state)
        benchmark::DoNotOptimize(XJDataHelper::getUsersByKeyword_limit("zhang", 30));
}
BENCHMARK(BM_ContactSearch)->Unit(benchmark::kMillisecond);

} // namespace
