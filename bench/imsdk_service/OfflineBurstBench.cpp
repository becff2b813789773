// An offline burst: the loopback messaging server announces 10,000 offline messages to a signed-in
// client, which fetches, stores and acknowledges each through its message manager, as after a
// sign-in; the burst ends when the last message is reported, its acknowledgement written. Beside
// it, the same rows written into the same table straight through sqlite3.
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <benchmark/benchmark.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJLog.h"
#include "NumberedId.h"
#include "SideBySide.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "servers/messaging/MessagingServer.h"

namespace {

using Frame = testkit::MessagingFrame;
using Clock = std::chrono::steady_clock;

constexpr int MESSAGES = 10000;
constexpr const char* DATE = "1767225600000000";

// One column value of a stored row.
using Cell = std::variant<std::nullptr_t, int64_t, double, std::string>;
using Row = std::vector<Cell>;

// A frame as the server sends it to this client (plain bodies), answering `order` when not 0.
std::string encoded(int16_t code, int32_t order, std::vector<std::string> params, std::map<std::string, std::string> props,
                    std::string content = {})
{
    Frame frame;
    frame.cmdCode = code;
    frame.cmdOrder = order;
    frame.protocolVer = 1;
    frame.params = std::move(params);
    frame.props = std::move(props);
    frame.content = std::move(content);
    return frame.encode(std::nullopt, "");
}

// The client signed in as "u1" to the loopback messaging server, on a home folder of its own and
// the virtual clock (no keep-alive or retry runs during a burst). Each round, the server answers
// the offline fetch with a burst of new messages and the fetch of each with the message.
class SignedInClient {
public:
    SignedInClient()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "offline-burst-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        home_ = pattern;
        oskit::AppFolders::setRoot(home_);
        oskit::AppFolders::createStandardFolders();
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        // The console lines of every command would be measured too.
        XJLog::LOG_DEBUG(false);
        oskit::Logger::shared().setLevel(oskit::LogLevel::Warning);
        scriptServer();
        server_.start();
        received_ = oskit::NotificationCenter::defaultCenter().addObserver(
            XJActions::ACTION_MSG_RECEIVED(), [this](const oskit::Notification&) { ++stored_; });
        const auto signedIn = oskit::NotificationCenter::defaultCenter().addObserver(
            XJActions::ACTION_LOGIN_OK(), [this](const oskit::Notification&) { signedIn_ = true; });
        XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("corp", server_.host(),
                                                                                        server_.port(), "ann", "pw", "");
        oskit::MainQueue::runLoop().runUntil([this] { return signedIn_; }, std::chrono::seconds(30));
        oskit::NotificationCenter::defaultCenter().removeObserver(signedIn);
        if (!signedIn_)
            std::abort();
    }

    ~SignedInClient()
    {
        oskit::NotificationCenter::defaultCenter().removeObserver(received_);
        XJIM::getInstance().exit();
        oskit::UserDefaults::setStandard(nullptr);
        oskit::AppFolders::setRoot({});
        std::filesystem::remove_all(home_);
    }

    // A new account file for the next round, made outside the measured time.
    std::string freshDatabase()
    {
        const auto path = oskit::AppFolders::documents() / ("round" + std::to_string(++round_) + ".db");
        XJDataHelper::setDbName(path.string());
        return path.string();
    }

    // Asks for the offline messages and runs until the burst's last one is stored; the seconds
    // from the burst's first frame on the wire to that row, or a negative number when it does not end.
    double receiveBurst()
    {
        stored_ = 0;
        XJIM::getInstance().getOfflineMsg();
        oskit::MainQueue::runLoop().runUntil([this] { return stored_ >= MESSAGES; }, std::chrono::minutes(2));
        if (stored_ < MESSAGES)
            return -1;
        return std::chrono::duration<double>(Clock::now() - burstSent_.load()).count();
    }

private:
    void scriptServer()
    {
        Frame signedIn;
        signedIn.params = {"u1", "S1", "ann", "Ann", "sess", "srv", "0", "0"};
        server_.replyTo(XJCmdCode::CMD_LGN(), signedIn);
        server_.replyTo(XJCmdCode::CMD_OUT(), Frame());
        server_.answerWith(XJCmdCode::CMD_OLF(), [this](const Frame& request) {
            std::string burst;
            const std::string prefix = NumberedId("r", round_) + "-m";
            for (int i = 0; i < MESSAGES; ++i) {
                const std::string id = prefix + std::to_string(i);
                burst += encoded(XJCmdCode::CMD_NTE_MSG(), 0, {id, "u2", "S1", "Bo", DATE},
                                 {{"ack", "a" + id}, {"ackparam", "p" + id}});
            }
            burst += encoded(XJCmdCode::CMD_OLF(), request.cmdOrder, {}, {});
            burstSent_ = Clock::now();
            return burst;
        });
        server_.answerWith(XJCmdCode::CMD_RCM(), [](const Frame& request) {
            const std::string id = request.params.empty() ? std::string() : request.params[0];
            return encoded(XJCmdCode::CMD_RCM(), request.cmdOrder, {id, "U2", "S1", "Bo"},
                           {{"content-type", "Text/Xtf"}, {"senddate", DATE}, {"subject", "offline " + id},
                            {"msgtype", "0"}, {"receive-users", "u1;Ann"}},
                           "<XTF><Text>offline " + id + "</Text></XTF>");
        });
    }

    std::filesystem::path home_;
    oskit::VirtualClockScope clock_;
    testkit::MessagingServer server_;
    oskit::NotificationCenter::ObserverId received_ = 0;
    bool signedIn_ = false;
    int stored_ = 0;
    int round_ = 0;
    std::atomic<Clock::time_point> burstSent_{};
};

// The rows of the Message table of an account file, every column.
std::vector<Row> messageRows(const std::string& path, std::vector<std::string>& columns)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "select * from Message", -1, &select, nullptr);
    columns.clear();
    for (int column = 0; column < sqlite3_column_count(select); ++column)
        columns.emplace_back(sqlite3_column_name(select, column));
    std::vector<Row> rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
        Row& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(select); ++column) {
            switch (sqlite3_column_type(select, column)) {
            case SQLITE_INTEGER: row.emplace_back(int64_t{sqlite3_column_int64(select, column)}); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(select, column)); break;
            case SQLITE_NULL: row.emplace_back(nullptr); break;
            default:
                row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, column)),
                                             static_cast<std::size_t>(sqlite3_column_bytes(select, column))));
            }
        }
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    return rows;
}

SignedInClient& client()
{
    static auto* signedIn = new SignedInClient();  // lives to the end: the facade is process-wide
    return *signedIn;
}

// The last burst's account file, whose rows the reference writes again.
std::string& lastBurstDatabase()
{
    static std::string path;
    return path;
}

void BM_OfflineBurstStored(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        lastBurstDatabase() = client().freshDatabase();
        state.ResumeTiming();
        const double seconds = client().receiveBurst();
        if (seconds < 0) {
            state.SkipWithError("the burst was not stored");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["messages_per_second"] = MESSAGES / seconds;
    }
    state.SetItemsProcessed(state.iterations() * MESSAGES);
}
BENCHMARK(BM_OfflineBurstStored)->Unit(benchmark::kMillisecond)->Iterations(SideBySide::iterations(1))->UseManualTime();

void BM_OfflineBurstRowsRaw(benchmark::State& state)
{
    std::vector<std::string> columns;
    const std::vector<Row> rows = messageRows(lastBurstDatabase(), columns);
    if (rows.size() != MESSAGES) {
        state.SkipWithError("no burst stored to write again");
        return;
    }
    std::string insert = "insert into Message(";
    std::string values = ") values(";
    for (std::size_t column = 0; column < columns.size(); ++column) {
        insert += (column ? "," : "") + columns[column];
        values += column ? ",?" : "?";
    }
    insert += values + ")";
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = client().freshDatabase();  // the same table, empty
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const auto started = Clock::now();
        state.ResumeTiming();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr);
        sqlite3_exec(db, "begin exclusive transaction", nullptr, nullptr, nullptr);
        for (const Row& row : rows) {
            sqlite3_reset(statement);
            for (std::size_t column = 0; column < row.size(); ++column) {
                const int at = static_cast<int>(column) + 1;
                if (const auto* number = std::get_if<int64_t>(&row[column]))
                    sqlite3_bind_int64(statement, at, *number);
                else if (const auto* real = std::get_if<double>(&row[column]))
                    sqlite3_bind_double(statement, at, *real);
                else if (const auto* text = std::get_if<std::string>(&row[column]))
                    sqlite3_bind_text(statement, at, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
                else
                    sqlite3_bind_null(statement, at);
            }
            if (sqlite3_step(statement) != SQLITE_DONE)
                state.SkipWithError("a row was refused");
        }
        sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
        sqlite3_finalize(statement);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        state.PauseTiming();
        sqlite3_close_v2(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * MESSAGES);
}
BENCHMARK(BM_OfflineBurstRowsRaw)->Unit(benchmark::kMillisecond)->Iterations(SideBySide::iterations(3))->UseManualTime();

// A sign-in with 10,000 messages waiting should have them stored within a few seconds, whatever
// the disk: at least 3,000 a second, and no more than ten times what inserting the same rows in
// one transaction takes.
const bool burstRatio = SideBySide::compare(
    "offline burst of 10,000 messages fetched, stored and acknowledged, real time in multiples of the same rows inserted raw",
    "BM_OfflineBurstStored/iterations:1/manual_time", "BM_OfflineBurstRowsRaw/iterations:3/manual_time",
    SideBySide::Measure::realTimeOfReference, 10);
const bool burstRate = SideBySide::atLeast(
    "offline burst of 10,000 messages fetched, stored and acknowledged, messages a second",
    "BM_OfflineBurstStored/iterations:1/manual_time", "messages_per_second", 1, 3000);

} // namespace
