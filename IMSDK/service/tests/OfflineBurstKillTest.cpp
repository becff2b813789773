// An offline burst survives the client being killed anywhere in it: a client process killed
// (SIGKILL) at fixed points of storing the burst, then started again, holds every message it
// acknowledged, and the server offers it the rest again, until it holds them all, once each.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "IMSDK/databases/XJSqlConnection.h"
#include "IMSDK/service/tests/EndToEndTestSupport.h"
#include "testing/PeerProcess.h"

using sessiontest::pumpUntil;

namespace {

const char* const HOME_VARIABLE = "ZUL_BURST_HOME";          // the client's home, kept between its runs
const char* const KILL_VARIABLE = "ZUL_BURST_KILL";          // "<point>:<count>", or empty: run to the end
const char* const MESSAGES_VARIABLE = "ZUL_BURST_MESSAGES";  // how many messages the burst holds
const char* const RELEASE_VARIABLE = "ZUL_BURST_RELEASE";    // a file whose coming lets the client sign out

constexpr int BURST_MESSAGES = 60;

// Where the client is killed, counted in what it does with the burst:
//   "fetched"    at the n-th look-up of a fetched message, before anything of its batch is written;
//   "inserting"  at the n-th message row written, inside its batch's transaction;
//   "committing" in the commit of the batch that holds the n-th message row;
//   "reported"   once the n-th message has been acknowledged and reported, while later ones of
//                its batch are stored and not yet acknowledged.
struct KillPoint {
    std::string point;
    int count = 0;
    int lookedUp = 0;
    int inserted = 0;
    int reported = 0;

    void killWhen(const char* here, int reached) const
    {
        if (point != here || reached < count)
            return;
        std::fprintf(stderr, "burst client killed at %s\n", here);
        ::raise(SIGKILL);
    }
};

KillPoint& killPoint()
{
    static KillPoint chosen;
    return chosen;
}

int traceStatement(unsigned, void*, void* statement, void*)
{
    const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    const std::string sql = text ? text : "";
    auto& kill = killPoint();
    if (sql.rfind("select", 0) == 0 && sql.find("from Message where _ID == ?") != std::string::npos)
        kill.killWhen("fetched", ++kill.lookedUp);
    if (sql.rfind("insert into Message(", 0) == 0)
        kill.killWhen("inserting", ++kill.inserted);
    return 0;
}

int commitHook(void*)
{
    killPoint().killWhen("committing", killPoint().inserted);
    return 0;
}

// Every connection the client opens from now on is watched.
int watchConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    sqlite3_commit_hook(db, commitHook, nullptr);
    return SQLITE_OK;
}

void armKillPoint()
{
    const std::string chosen = endtoend::environment(KILL_VARIABLE);
    const auto colon = chosen.find(':');
    if (colon == std::string::npos)
        return;
    killPoint().point = chosen.substr(0, colon);
    killPoint().count = std::stoi(chosen.substr(colon + 1));
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchConnection));
    oskit::NotificationCenter::defaultCenter().addObserver(XJActions::ACTION_MSG_RECEIVED(), [](const oskit::Notification&) {
        killPoint().killWhen("reported", ++killPoint().reported);
    });
}

int storedMessages()
{
    return static_cast<int>(XJDataHelper::getNormalMsgsByUserID("10001").size());
}

} // namespace

// The client: signs in as the account its environment names, in the home it names, and stores
// the offline burst until it holds every message of it; killed on the way when told where.
TEST_F(EndToEndClient, PeerStoresTheOfflineBurst)
{
    if (!isPeer())
        GTEST_SKIP() << "run as a peer only";
    oskit::AppFolders::setRoot(endtoend::environment(HOME_VARIABLE));
    ASSERT_TRUE(oskit::AppFolders::createStandardFolders());
    armKillPoint();
    ASSERT_TRUE(signInAsPeer());
    const int expected = std::stoi(endtoend::environment(MESSAGES_VARIABLE));
    // Messages an earlier run stored but did not acknowledge are offered again and acknowledged
    // some time after the sign-in: the client stays until the test has seen the server take them.
    const std::filesystem::path release = endtoend::environment(RELEASE_VARIABLE);
    ASSERT_TRUE(pumpUntil([&] { return storedMessages() >= expected && std::filesystem::exists(release); }));
    // The sign-out's reply comes after the server has taken in every acknowledgement sent before.
    im().logout();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGOUT_OK_DONE()) > 0 || !im().isLogined(); }));
}

class OfflineBurstKillTest : public EndToEndCompanyTest {
protected:
    void SetUp() override
    {
        EndToEndCompanyTest::SetUp();
        clientHome = home.path / "burst-client";
        std::filesystem::create_directories(clientHome);
        for (int n = 0; n < BURST_MESSAGES; ++n)
            burst.insert(company.messaging().postMessage("10001", "10002", "burst " + std::to_string(n)));
    }

    // Runs the client to its end (true) or to its kill point (false). Run to its end, the client
    // signs out once the server holds nothing more for it, or once the bound has passed.
    bool runClient(const std::string& kill)
    {
        const auto release = clientHome / "release";
        std::filesystem::remove(release);
        if (!kill.empty())
            std::ofstream{release};
        auto variables = peerEnvironment("bob");
        variables.push_back(std::string(HOME_VARIABLE) + "=" + clientHome.string());
        variables.push_back(std::string(KILL_VARIABLE) + "=" + kill);
        variables.push_back(std::string(MESSAGES_VARIABLE) + "=" + std::to_string(BURST_MESSAGES));
        variables.push_back(std::string(RELEASE_VARIABLE) + "=" + release.string());
        PeerProcess client("EndToEndClient.PeerStoresTheOfflineBurst", variables);
        if (kill.empty()) {
            acknowledgedAll = company.messaging().waitForPendingAtMost("10002", 0, 20000);
            std::ofstream{release};
        }
        const int status = client.finish();
        const bool killed = client.output().find("burst client killed at") != std::string::npos;
        if (status != 0 && !killed)
            ADD_FAILURE() << client.output();
        return status == 0;
    }

    // The ids of the messages the client's account file holds, read as the client left it.
    std::set<std::string> storedIds() const
    {
        std::set<std::string> ids;
        for (const auto& entry : std::filesystem::directory_iterator(clientHome / "Documents")) {
            if (entry.path().extension() != ".db")
                continue;
            XJSqlConnection file(entry.path().string());
            if (!file.open())
                continue;
            if (auto rows = file.executeQuery("select _ID from Message"))
                while (rows->next())
                    ids.insert(rows->stringForColumn("_ID").value_or(""));
        }
        return ids;
    }

    std::filesystem::path clientHome;
    std::set<std::string> burst;
    bool acknowledgedAll = false;
};

TEST_F(OfflineBurstKillTest, AKilledClientHoldsWhatItAcknowledgedAndGetsTheRestAgain)
{
    const std::vector<std::string> killPoints = {"fetched:1", "inserting:10", "committing:20", "reported:5"};
    for (const auto& kill : killPoints) {
        SCOPED_TRACE(kill);
        ASSERT_FALSE(runClient(kill)) << "the kill point was not reached";
        // The server forgets what was acknowledged, so the client must hold every such message.
        const auto stored = storedIds();
        const auto pending = company.messaging().pendingMessageIdsFor("10002");
        EXPECT_EQ(pending.size(), company.messaging().pendingFor("10002"));
        for (const auto& id : burst) {
            if (pending.count(id) == 0) {
                EXPECT_EQ(stored.count(id), 1u) << id << " was acknowledged";
            }
        }
        for (const auto& id : stored)
            EXPECT_EQ(burst.count(id), 1u) << id;
    }
    ASSERT_TRUE(runClient(""));
    EXPECT_EQ(storedIds(), burst) << "a message acknowledged and then lost is never offered again";
    EXPECT_TRUE(acknowledgedAll);
}
