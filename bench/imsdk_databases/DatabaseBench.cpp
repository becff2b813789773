// The account store at the sizes of a long-used account, on a temporary file database, beside
// the same SQL run straight through the sqlite3 API on the same file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/databases/XJDB.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJMessage.h"
#include "SideBySide.h"
#include "oskit/foundation/AppFolders.h"

namespace {

// A new account file in a temporary home folder, removed afterwards.
class TemporaryAccount {
public:
    // The order matters: the root is set before the standard folders are created, and they exist
    // before the database is named inside one of them. mkdtemp overwrites the XXXXXX in place,
    // which is why the pattern is a writable string. The constructor ends by making the new file
    // current, so fill can be called straight afterwards.
    TemporaryAccount()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "xjdb-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        oskit::AppFolders::setRoot(root_);
        oskit::AppFolders::createStandardFolders();
        path_ = (oskit::AppFolders::documents() / "bench@ss1.db").string();
        use();
    }
    // Copying is ruled out because the destructor deletes the folder, and a second owner would be
    // left with a path to nothing.
    TemporaryAccount(const TemporaryAccount&) = delete;
    TemporaryAccount& operator=(const TemporaryAccount&) = delete;
    // The application root is process-wide, so it is pointed away from the folder before the
    // folder goes. Connections to the file should be closed by then.
    ~TemporaryAccount()
    {
        oskit::AppFolders::setRoot({});
        std::filesystem::remove_all(root_);
    }

    // Rows written straight into the file, the way a long history accumulates.
    static void fill(const std::string& sql, int64_t rows, const std::function<std::vector<XJSqlArg>(int64_t)>& args)
    {
        // Being static, this writes to whichever account is current, not to a particular object,
        // so the caller must have just constructed the account or called use on it. The args
        // function is called with 0 up to rows - 1 in order and returns the values in the order of
        // the placeholders. A single transaction keeps a million rows from meaning a million
        // commits.
        const auto db = XJDB::getInstance().getDb();
        XJDataHelper::beginTransaction();
        for (int64_t row = 0; row < rows; ++row)
            db->executeUpdate(sql, args(row));
        XJDataHelper::commit();
    }

    const std::string& path() const { return path_; }
    // Makes this the signed-in account's file again.
    void use() const { XJDataHelper::setDbName(path_); }

private:
    std::filesystem::path root_;
    // Lies in the documents folder under root_, so removing root_ takes the database with it.
    std::string path_;
};

// The reference side: a connection of its own to the account file, with statements prepared by
// hand.
class RawDatabase {
public:
    // SQLITE_OPEN_CREATE is left out on purpose of the check: a missing file aborts here instead
    // of turning into an empty database. The TemporaryAccount must therefore exist first.
    explicit RawDatabase(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &handle_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            std::abort();
    }
    // sqlite3_close_v2 also accepts a connection that still has statements, and then frees it once
    // the last of them is finalized.
    ~RawDatabase() { sqlite3_close_v2(handle_); }

    // The caller owns the statement and has to finalize it, as readAll and eachRow do. SQL that
    // does not compile ends the program, so a benchmark cannot time a query that failed.
    sqlite3_stmt* prepare(const std::string& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
            std::abort();
        return statement;
    }

    // Used for begin and commit. Aborting on an error keeps a run without its transaction from
    // being reported as a result.
    void execute(const char* sql) const
    {
        if (sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }

    // Prepares, binds the texts and numbers, reads every column of every row as text, finalizes.
    size_t readAll(const std::string& sql, const std::vector<XJSqlArg>& args) const
    {
        sqlite3_stmt* statement = prepare(sql);
        bind(statement, args);
        size_t rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // The text is fetched before its byte count, because the fetch may convert the
                // value and the count must describe the converted form. A NULL column gives a null
                // pointer and is passed over.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                if (text)
                    benchmark::DoNotOptimize(std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))));
            }
        }
        sqlite3_finalize(statement);
        return rows;
    }

    // SQLite refuses to bind to a statement that is still part way through a run, so the reset
    // comes first and callers may step and rebind in a loop. Element 0 goes to position 1. An
    // integer or a string is bound as such, and whatever else the value holds becomes NULL. Texts
    // are copied, since the argument lists are temporaries that vanish after the call.
    static void bind(sqlite3_stmt* statement, const std::vector<XJSqlArg>& args)
    {
        sqlite3_reset(statement);
        for (size_t index = 0; index < args.size(); ++index) {
            const int position = static_cast<int>(index) + 1;
            const auto& value = args[index].value();
            if (const auto* number = std::get_if<int64_t>(&value))
                sqlite3_bind_int64(statement, position, *number);
            else if (const auto* text = std::get_if<std::string>(&value))
                sqlite3_bind_text(statement, position, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(statement, position);
        }
    }

private:
    sqlite3* handle_ = nullptr;
};

using Measure = SideBySide::Measure;

// Turns a row number into a date text that grows with it: 5 gives 1700000000005000. Up to row
// 999,999 the result keeps 16 digits, so sorting as text and sorting as numbers agree.
std::string date(int64_t n)
{
    return std::to_string(1700000000000000LL + n * 1000LL);
}

// The same name serves as message sender, conversation ID and user ID, which is what lets the
// joins between those tables find matches.
std::string partner(int64_t n)
{
    return "user" + std::to_string(n);
}

// Stores 100,000 messages to "me" from 1,000 senders, 100 from each. Every round gets a new
// account, so the rows are inserted into an empty file and the repeated IDs of a later round meet
// no earlier ones.
void BM_InsertOneToOneMessages(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TemporaryAccount account;
        state.ResumeTiming();
        // The raw benchmark also uses one transaction for all messages, so the cost of committing
        // weighs the same on both sides.
        XJDataHelper::beginTransaction();
        for (int64_t n = 0; n < 100000; ++n) {
            XJNormalMsg msg;
            msg.setId("msg-" + std::to_string(n));
            // Message 1000 comes from user0 again with a later date than message 0, so existing
            // conversations keep being updated after the first thousand messages.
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
BENCHMARK(BM_InsertOneToOneMessages)->Unit(benchmark::kMillisecond)->Iterations(SideBySide::iterations(1));

// What insertNormalMsg runs for each message (the message row, the conversation row read, then
// written), with the three statements prepared once and rebound.
void BM_InsertOneToOneMessagesRaw(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TemporaryAccount account;
        // Declared after the account, so it is destroyed first and the connection is closed before
        // the folder is deleted.
        RawDatabase raw(account.path());
        state.ResumeTiming();
        sqlite3_stmt* message = raw.prepare(
            "insert into Message(_ID, _TO, _FROM, DATE, TYPE, TONAME, STATUS, SUBJECT, CONTENT, BODY, SENDERNAME, "
            "CONTENTTYPE, SOURCEMSGID, SSID, ISOPEN, FLAG, EXTTYPE, OPENDATE, DATAPATH, EXTDATA, ATTACHMENTS, "
            "COMINGTYPE, APPCODE) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        sqlite3_stmt* recentRow = raw.prepare("select ID, NAME, TYPE, DATE, CONTENT from Recent where ID = ?");
        sqlite3_stmt* recentWrite =
            raw.prepare("insert OR replace into Recent(ID, TYPE, NAME, DATE, CONTENT) values(?, ?, ?, ?, ?)");
        raw.execute("begin exclusive transaction");
        for (int64_t n = 0; n < 100000; ++n) {
            const std::string id = "msg-" + std::to_string(n);
            const std::string from = partner(n % 1000);
            const std::string when = date(n);
            const std::string subject = "hello " + std::to_string(n);
            // The 23 values follow the column list above. Position 22, COMINGTYPE, is the integer
            // 0, and the columns this benchmark does not fill are passed as NULL.
            RawDatabase::bind(message, {id, "me", from, when, "0", nullptr, int64_t{4}, subject,
                                        "<XTF><text>hello</text></XTF>", nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, int64_t{0}, nullptr});
            // No reset follows, because the bind of the next message does it.
            sqlite3_step(message);
            RawDatabase::bind(recentRow, {from});
            // Starts as true so that a partner without a conversation row gets one. Message 1000
            // finds the row of user0 dated 1700000000000000, which is not above its own
            // 1700000001000000, so the row is replaced. An older message would leave it alone.
            // With dates rising by row number, each message here does write.
            bool newer = true;
            if (sqlite3_step(recentRow) == SQLITE_ROW)
                newer = sqlite3_column_int64(recentRow, 3) <= std::stoll(when);
            // Ends the read before the same table is written, so no open cursor stays on the row
            // being replaced.
            sqlite3_reset(recentRow);
            if (newer) {
                RawDatabase::bind(recentWrite, {from, "0", nullptr, when, subject});
                sqlite3_step(recentWrite);
            }
        }
        raw.execute("commit transaction");
        sqlite3_finalize(message);
        sqlite3_finalize(recentRow);
        sqlite3_finalize(recentWrite);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_InsertOneToOneMessagesRaw)->Unit(benchmark::kMillisecond)->Iterations(SideBySide::iterations(1));

// The names include the /iterations:1 suffix that the fixed count adds, so a new count has to be
// carried over here.
const bool insertRatio = SideBySide::compare("100,000 one-to-one messages stored (insertNormalMsg), speed of the same statements prepared once",
                                             "BM_InsertOneToOneMessages/iterations:1",
                                             "BM_InsertOneToOneMessagesRaw/iterations:1", Measure::speedOfReference, 0.7);

// The chats of a conversation page: fifty partners, so that a chat holds 20 messages among
// 1,000 and 20,000 among 1,000,000.
constexpr int64_t chatPartners = 50;
// Equals the messages per chat in the smaller account, 1,000 / 50 = 20. A larger page would come
// back short there and stop the benchmark with an error.
constexpr int64_t pageSize = 20;

// One account of that many one-to-one messages, half of them received, made once.
const TemporaryAccount& accountWithMessages(int64_t count)
{
    // Google Benchmark may call a benchmark function several times while it looks for an iteration
    // count. Keeping the accounts by size means the million rows are written once, and they stay
    // until the program ends.
    static std::map<int64_t, std::unique_ptr<TemporaryAccount>> accounts;
    // Looking up a new size inserts an empty pointer, which the next line takes as the sign that
    // the account still has to be made.
    auto& account = accounts[count];
    if (!account) {
        // Constructing the account also makes it current, so the fill that follows lands in it.
        account = std::make_unique<TemporaryAccount>();
        TemporaryAccount::fill("insert into Message(_ID, _FROM, _TO, DATE, TYPE, STATUS, SUBJECT, COMINGTYPE) "
                               "values(?, ?, ?, ?, ?, ?, ?, ?)",
                               count, [](int64_t n) -> std::vector<XJSqlArg> {
                                   // Because 50 is even, n and n % 50 are both even or both odd.
                                   // All messages of user2 (2, 52, 102 and so on) are incoming and
                                   // all those of user3 are outgoing, so successive pages
                                   // alternate between the two halves of the query.
                                   const bool incoming = n % 2 == 0;
                                   const std::string other = partner(n % chatPartners);
                                   return {"msg-" + std::to_string(n), incoming ? other : "me", incoming ? "me" : other,
                                           date(n), int64_t{0}, int64_t{5}, "subject " + std::to_string(n),
                                           int64_t{incoming ? 0 : 1}};
                               });
    }
    return *account;
}

// The newest page of one chat after another, as the chat screen opens them.
void readChatPages(benchmark::State& state, int64_t messages)
{
    // Another benchmark may have made its own account current, so this one is selected again. The
    // first call for a size also fills the account, which happens before the loop and is not
    // timed.
    accountWithMessages(messages).use();
    int64_t page = 0;
    for (auto _ : state) {
        // The counter walks through the 50 partners in turn and starts over, so consecutive rounds
        // open different chats. The offset of 0 asks for the newest page.
        const auto msgs = XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf(
            partner(page++ % chatPartners), pageSize, 0, false);
        if (msgs.size() != size_t{pageSize})
            state.SkipWithError("short page");
    }
}

void BM_MessagePageAtOneThousandRows(benchmark::State& state)
{
    readChatPages(state, 1000);
}
BENCHMARK(BM_MessagePageAtOneThousandRows)->Unit(benchmark::kMicrosecond);

// Each chat holds 20,000 messages here, of which a page returns 20.
void BM_MessagePageAtOneMillionRows(benchmark::State& state)
{
    readChatPages(state, 1000000);
}
BENCHMARK(BM_MessagePageAtOneMillionRows)->Unit(benchmark::kMicrosecond);

// The statement the page runs, through sqlite3.
void BM_MessagePageAtOneMillionRowsRaw(benchmark::State& state)
{
    // Opens a second connection to the file that the other page benchmark reads, creating and
    // filling the account if this one runs first.
    const RawDatabase raw(accountWithMessages(1000000).path());
    const std::string columns = "select _ID,_TO,_FROM,DATE,TYPE,TONAME,STATUS,SUBJECT,CONTENT,SENDERNAME,CONTENTTYPE,"
                                "SSID,ISOPEN,FLAG,EXTTYPE,OPENDATE,DATAPATH,EXTDATA,ATTACHMENTS,BODY,COMINGTYPE from Message";
    // The first half finds messages from the partner, the second those sent to the partner. The
    // "is not" condition drops rows the partner sent to itself from the second half, since union
    // all would otherwise list them twice. The order, limit and offset apply to the joined result,
    // not to one half.
    const std::string sql = columns + " where _FROM == ? and (TYPE = ? or TYPE = ? ) union all " + columns +
                            " where _TO == ? and _FROM is not ? and (TYPE = ? or TYPE = ? ) order by DATE desc limit ? offset ?";
    int64_t page = 0;
    for (auto _ : state) {
        const std::string user = partner(page++ % chatPartners);
        const auto msg = XJMessage::MSGTYPE_MSG();
        const auto custom = XJMessage::MSGTYPE_CUSTOM();
        // Nine values in the order of the placeholders: three for the first half, four for the
        // second, where the user appears twice, then limit and offset. A result of any other size
        // than a full page is reported as an error.
        if (raw.readAll(sql, {user, msg, custom, user, user, msg, custom, pageSize, int64_t{0}}) != size_t{pageSize})
            state.SkipWithError("short page");
    }
}
BENCHMARK(BM_MessagePageAtOneMillionRowsRaw)->Unit(benchmark::kMicrosecond);

// These benchmarks have no fixed iteration count, so their names stand here without a suffix.
const bool pageRatio = SideBySide::compare("chat page at 1,000,000 messages, time of the same SQL through sqlite3",
                                           "BM_MessagePageAtOneMillionRows", "BM_MessagePageAtOneMillionRowsRaw",
                                           Measure::timeOfReference, 1.1);
// The reference is the page in the small account. The table is 1,000 times larger on the measured
// side, while the figure given for the time is 2.0.
const bool pageGrowth = SideBySide::compare("chat page at 1,000,000 messages, time of a page at 1,000",
                                            "BM_MessagePageAtOneMillionRows", "BM_MessagePageAtOneThousandRows",
                                            Measure::timeOfReference, 2.0);

// One account of 5,000 conversations over users and groups with their messages, made once.
const TemporaryAccount& fiveThousandConversations()
{
    // The static runs the function once, on first use. All five fills rely on the account
    // constructed at its start still being the current one.
    static const auto account = [] {
        auto made = std::make_unique<TemporaryAccount>();
        TemporaryAccount::fill("insert into Recent(ID, TYPE, NAME, DATE, CONTENT) values(?, ?, ?, ?, ?)", 5000,
                               [](int64_t n) -> std::vector<XJSqlArg> {
                                   // Rows 0, 5, 10 up to 4995 are groups, which makes 1,000 group
                                   // conversations and 4,000 with users.
                                   const bool group = n % 5 == 0;
                                   return {group ? "group" + std::to_string(n) : partner(n), group ? "11" : "0",
                                           "Name " + std::to_string(n), date(n), "last words"};
                               });
        // There is a user for every number, including multiples of five such as user5. Those have
        // no conversation, so the join with Recent leaves them out.
        TemporaryAccount::fill("insert into User(ID, NAME) values(?, ?)", 5000, [](int64_t n) -> std::vector<XJSqlArg> {
            return {partner(n), "Name " + std::to_string(n)};
        });
        TemporaryAccount::fill("insert into Group_(_ID, NAME, TYPE) values(?, ?, 0)", 1000,
                               [](int64_t n) -> std::vector<XJSqlArg> {
                                   // Multiplying by 5 reproduces the IDs of the group
                                   // conversations: row 1 is group5 and row 999 is group4995.
                                   return {"group" + std::to_string(n * 5), "Group " + std::to_string(n)};
                               });
        TemporaryAccount::fill(
            "insert into Message(_ID, _FROM, _TO, DATE, TYPE, STATUS, COMINGTYPE) values(?, ?, 'me', ?, 0, ?, 0)",
            100000, [](int64_t n) -> std::vector<XJSqlArg> {
                // Every third message has status 4 and the others 5, so 33,334 of the 100,000
                // carry 4. Each of the 5,000 users sends 20 of them, which leaves 6 or 7 with
                // status 4 per user.
                return {"msg-" + std::to_string(n), partner(n % 5000), date(n), int64_t{n % 3 ? 5 : 4}};
            });
        TemporaryAccount::fill("insert into GroupMSG(ID, FROMID, GROUPID, DATE, TYPE, STATUS, COMINGTYPE) "
                               "values(?, 'x', ?, ?, 11, ?, 0)",
                               100000, [](int64_t n) -> std::vector<XJSqlArg> {
                                   // The 1,000 groups get 100 messages each, addressed by the same
                                   // group0, group5, group10 pattern as the group rows.
                                   return {"gmsg-" + std::to_string(n), "group" + std::to_string((n % 1000) * 5),
                                           date(n), int64_t{n % 3 ? 5 : 4}};
                               });
        return made;
    }();
    return *account;
}

// One round is the five reads together: the conversations, the users and groups behind them, and
// both unread counts. The reported time is their sum, so a slower single query shows up only as
// part of it.
void BM_RecentListWithUnreadCounts(benchmark::State& state)
{
    fiveThousandConversations().use();
    for (auto _ : state) {
        benchmark::DoNotOptimize(XJDataHelper::getRecents());
        benchmark::DoNotOptimize(XJDataHelper::getRecentsUserInfos());
        benchmark::DoNotOptimize(XJDataHelper::getRecentsGroupInfos());
        benchmark::DoNotOptimize(XJDataHelper::getUnReadMessageCount());
        benchmark::DoNotOptimize(XJDataHelper::getUnReadGroupMessageCount());
    }
}
BENCHMARK(BM_RecentListWithUnreadCounts)->Unit(benchmark::kMillisecond);

// The text of a column by position; none for NULL.
std::optional<std::string> textAt(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text)
        return std::nullopt;
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Prepares and binds the query, hands each row to the reader, finalizes.
template <class Reader>
void eachRow(const RawDatabase& raw, const std::string& sql, const std::vector<XJSqlArg>& args, Reader reader)
{
    // The reader is given the statement standing on a row and must neither step nor finalize it.
    // Texts that SQLite hands out last only until the next step, so a reader has to copy what it
    // keeps, as textAt does.
    sqlite3_stmt* statement = raw.prepare(sql);
    RawDatabase::bind(statement, args);
    while (sqlite3_step(statement) == SQLITE_ROW)
        reader(statement);
    sqlite3_finalize(statement);
}

// The same records the list gives, read by column position.
std::vector<std::shared_ptr<XJRecent>> rawRecents(const RawDatabase& raw)
{
    std::vector<std::shared_ptr<XJRecent>> recents;
    // The positions used below follow the order of this column list, so the two must be changed
    // together.
    eachRow(raw, "select ID, NAME, TYPE, DATE, CONTENT from Recent order by DATE desc", {}, [&](sqlite3_stmt* row) {
        auto recent = std::make_shared<XJRecent>();
        recent->setID(textAt(row, 0));
        recent->setName(textAt(row, 1));
        recent->setType(textAt(row, 2));
        recent->setDate(textAt(row, 3));
        recent->setContent(textAt(row, 4));
        recents.push_back(std::move(recent));
    });
    return recents;
}

// Returns the users that have a conversation, keyed by ID. A row whose ID is NULL is left out, and
// a repeated ID would keep the last row read.
std::map<std::string, std::shared_ptr<XJUser>> rawRecentUsers(const RawDatabase& raw)
{
    std::map<std::string, std::shared_ptr<XJUser>> users;
    eachRow(raw, "SELECT User.* FROM User inner join Recent on User.id = Recent.id and (Recent.type == ? or Recent.type == ?)",
            {XJMessage::MSGTYPE_MSG(), XJMessage::MSGTYPE_MSEND()}, [&](sqlite3_stmt* row) {
                // The table's first eighteen columns, in their order.
                auto user = std::make_shared<XJUser>();
                user->setID(textAt(row, 0));
                // A NULL index reads as 0 here, unlike the text columns, which keep the difference
                // between NULL and empty.
                user->setIndex(sqlite3_column_int64(row, 1));
                user->setSex(textAt(row, 2));
                user->setPic(textAt(row, 3));
                user->setJob(textAt(row, 4));
                user->setName(textAt(row, 5));
                user->setNote(textAt(row, 6));
                user->setEmail(textAt(row, 7));
                user->setStatus(textAt(row, 8));
                user->setNameSP(textAt(row, 9));
                user->setMobile(textAt(row, 10));
                user->setOPhone(textAt(row, 11));
                user->setSsid(textAt(row, 12));
                user->setBirthday(textAt(row, 13));
                user->setNameAllSP(textAt(row, 14));
                user->setJobNum(textAt(row, 15));
                user->setRoomNum(textAt(row, 16));
                user->setShortNum(textAt(row, 17));
                if (user->ID())
                    users[*user->ID()] = user;
            });
    return users;
}

// Works like rawRecentUsers, with a single conversation type in the join. The select takes
// Group_.*, so the positions depend on the column order of the table, and a column inserted in the
// middle would shift the ones after it.
std::map<std::string, std::shared_ptr<XJGroup>> rawRecentGroups(const RawDatabase& raw)
{
    std::map<std::string, std::shared_ptr<XJGroup>> groups;
    eachRow(raw, "SELECT Group_.* FROM Group_ inner join Recent on Group_._id = Recent.id and Recent.type == ?",
            {XJMessage::MSGTYPE_GROUP()}, [&](sqlite3_stmt* row) {
                auto group = std::make_shared<XJGroup>();
                group->setID(textAt(row, 0));
                group->setName(textAt(row, 1));
                group->setSsid(textAt(row, 2));
                group->setIndex(sqlite3_column_int(row, 3));
                group->setType(sqlite3_column_int(row, 4));
                group->setOwnerID(textAt(row, 5));
                group->setOwnerName(textAt(row, 6));
                group->setPic(textAt(row, 7));
                group->setUserCount(sqlite3_column_int(row, 8));
                // Position 9 is skipped: the count before it is column 8 and the flag is column
                // 10.
                group->setFlag(sqlite3_column_int(row, 10));
                group->setVisiterAce(sqlite3_column_int(row, 11));
                group->setCreateDate(textAt(row, 12));
                group->setNote(textAt(row, 13));
                group->setDesc(textAt(row, 14));
                group->setTag(textAt(row, 15));
                if (group->ID())
                    groups[*group->ID()] = group;
            });
    return groups;
}

// The query must select the count first and the ID second. Both go into the JSON as strings, with
// NULL turned into an empty one, so a row of 7 and user0 gives a count of "7" and user0 under the
// key named by idKey.
Json::Value rawUnreadCounts(const RawDatabase& raw, const std::string& sql, const std::vector<XJSqlArg>& args,
                            const char* idKey)
{
    Json::Value counts(Json::arrayValue);
    eachRow(raw, sql, args, [&](sqlite3_stmt* row) {
        Json::Value entry(Json::objectValue);
        entry["count"] = textAt(row, 0).value_or("");
        entry[idKey] = textAt(row, 1).value_or("");
        counts.append(entry);
    });
    return counts;
}

// The same SQL and the same records, written straight on the sqlite3 API: what the store's own
// layers (statements, columns by name, record readers) add is the difference.
void BM_RecentListWithUnreadCountsRaw(benchmark::State& state)
{
    // The connection is opened once before the loop, but each helper prepares and finalizes its
    // statement in every round, so compiling the SQL is part of the measured time.
    const RawDatabase raw(fiveThousandConversations().path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(rawRecents(raw));
        benchmark::DoNotOptimize(rawRecentUsers(raw));
        benchmark::DoNotOptimize(rawRecentGroups(raw));
        benchmark::DoNotOptimize(rawUnreadCounts(raw,
                                                 "SELECT  count(*) as count,_FROM FROM Message where STATUS = ? and "
                                                 "COMINGTYPE = 0 and TYPE = ? GROUP BY _FROM",
                                                 {XJMessage::MSG_STATUS_RECEIVED(), XJMessage::MSGTYPE_MSG()}, "fromID"));
        benchmark::DoNotOptimize(rawUnreadCounts(
            raw, "SELECT  count(*) as count,GROUPID FROM GroupMSG where STATUS == ? and COMINGTYPE == 0 GROUP BY GROUPID",
            {XJMessage::MSG_STATUS_RECEIVED()}, "fromGroupID"));
    }
}
BENCHMARK(BM_RecentListWithUnreadCountsRaw)->Unit(benchmark::kMillisecond);

// Both sides read the one cached account, so the ratio compares the code paths and not different
// data.
const bool listRatio = SideBySide::compare("conversation list at 5,000 conversations, time of the same SQL through sqlite3",
                                           "BM_RecentListWithUnreadCounts", "BM_RecentListWithUnreadCountsRaw",
                                           Measure::timeOfReference, 1.1);

// The account is local and is filled with 100,000 users on each call of this function, before the
// loop begins, so loading is not timed.
void BM_ContactSearch(benchmark::State& state)
{
    TemporaryAccount account;
    TemporaryAccount::fill("insert into User(ID, NAME, NAMESP, NAMEALLSP, MOBILE) values(?, ?, ?, ?, ?)", 100000,
                           [](int64_t n) -> std::vector<XJSqlArg> {
                               const std::string number = std::to_string(n);
                               // The number is padded with zeros to eight digits after 138, so 42
                               // becomes 13800000042. The min keeps the unsigned subtraction from
                               // wrapping round if a number had more than eight digits.
                               return {partner(n), "Name " + number, "N" + number, "name" + number,
                                       "138" + std::string(8 - std::min<size_t>(8, number.size()), '0') + number};
                           });
    // None of the filled columns contains "zhang", so a search for that text has no match to
    // collect and the limit of 30 cannot end it early.
    for (auto _ : state)
        benchmark::DoNotOptimize(XJDataHelper::getUsersByKeyword_limit("zhang", 30));
}
BENCHMARK(BM_ContactSearch)->Unit(benchmark::kMillisecond);

} // namespace
