#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "DatabaseTestSupport.h"
#include "IMSDK/databases/XJDB.h"
#include "oskit/foundation/DamagedFile.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/StoreFileReports.h"

using testing::HasSubstr;
using Kind = oskit::StoreFileReports::Kind;

namespace {

// The account's store as damage leaves it: its bytes changed where it stands, after a session
// that stored a user and closed it.
class XJDBDamagedFileTest : public DatabaseTest {
protected:
    bool opensDatabaseInSetUp() const override { return false; }

    void storeWithAUser() const
    {
        ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));
        XJUser user;
        user.setID("u1");
        user.setName("Ann");
        XJDataHelper::addUser(user);
        XJOrganize unit;
        unit.setID("d1");
        XJDataHelper::addOrg(unit);
        ASSERT_TRUE(XJDataHelper::holdsOrganisation());
        // Opening another file closes this one, its log written into it.
        ASSERT_TRUE(XJDataHelper::setDbName((root_ / "other.db").string()));
        ASSERT_FALSE(std::filesystem::exists(dbPath_ + "-wal"));
    }

    std::string bytesOf(const std::filesystem::path& path) const
    {
        return oskit::FileManager::readFile(path).value_or("<none>");
    }

    void overwrite(std::size_t offset, const std::string& bytes) const
    {
        std::fstream file(dbPath_, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // The files beside the store that hold a damaged one, by name.
    std::vector<std::string> keptAside() const
    {
        std::vector<std::string> names;
        for (const auto& name : oskit::FileManager::contentsOfFolder(oskit::AppFolders::documents()))
            if (name.rfind("alice@ss1.db.damaged-", 0) == 0)
                names.push_back(name);
        return names;
    }

    void removeKeptAside() const
    {
        for (const auto& name : keptAside())
            std::filesystem::remove(oskit::AppFolders::documents() / name);
    }

    std::vector<oskit::StoreFileReports::Report> reportsSince(std::uint64_t number) const
    {
        return oskit::StoreFileReports::since(number);
    }

    std::uint64_t lastReport() const
    {
        const auto reports = oskit::StoreFileReports::since(0);
        return reports.empty() ? 0 : reports.back().number;
    }

    static constexpr std::size_t pageSize = 4096;
};

} // namespace

// The store once answered every read with nothing and refused every write, on every launch,
// without a word: the user saw an empty organisation and unsendable messages.
TEST_F(XJDBDamagedFileTest, ADamagedStoreIsKeptAsideAndANewOneTakesItsPlace)
{
    const struct {
        const char* what;
        std::function<void()> damage;
        const char* reason;
    } cases[] = {
        {"zeroed", [&] { overwrite(0, std::string(std::filesystem::file_size(dbPath_), '\0')); }, "file is not a database"},
        {"truncated to half", [&] { std::filesystem::resize_file(dbPath_, std::filesystem::file_size(dbPath_) / 2); },
         "malformed"},
        {"cut within its header", [&] { std::filesystem::resize_file(dbPath_, 50); }, "malformed"},
        {"replaced by text", [&] { std::ofstream(dbPath_) << "meeting notes, not a database\n"; }, "file is not a database"},
        {"a sound header over a malformed first page", [&] { overwrite(100, std::string(8, '\xff')); }, "malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeWithAUser();
        c.damage();
        const std::string damaged = bytesOf(dbPath_);
        const std::uint64_t before = lastReport();
        console_.clear();

        ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));

        // Kept beside, byte for byte; the sqlite3 tool finds it as damaged as the store did.
        const auto aside = keptAside();
        ASSERT_EQ(aside.size(), 1u);
        const auto asidePath = oskit::AppFolders::documents() / aside[0];
        EXPECT_THAT(aside[0], testing::MatchesRegex(R"(alice@ss1\.db\.damaged-[0-9]{8}-[0-9]{6})"));
        EXPECT_TRUE(bytesOf(asidePath) == damaged) << "the bytes kept aside differ from the damaged ones";
        EXPECT_THAT(sqlite("SELECT count(*) FROM sqlite_master;", asidePath.string()), HasSubstr(c.reason));

        // A new store, empty and working, in its place.
        EXPECT_TRUE(XJDataHelper::isOpen());
        EXPECT_FALSE(XJDataHelper::holdsOrganisation());
        XJUser user;
        user.setID("u2");
        user.setName("Bo");
        XJDataHelper::addUser(user);
        EXPECT_EQ(sqlite("SELECT ID, NAME FROM User;"), "u2|Bo\n");

        // Said once, naming both files, and logged.
        const auto reports = reportsSince(before);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].kind, Kind::keptAside);
        EXPECT_EQ(reports[0].file, dbPath_);
        EXPECT_EQ(reports[0].keptAs, asidePath);
        EXPECT_THAT(reports[0].reason, HasSubstr(c.reason));
        EXPECT_THAT(consoleLines(), testing::Contains(HasSubstr("the store " + dbPath_ + " was damaged (")));
        EXPECT_FALSE(std::filesystem::exists(dbPath_ + "-damaged")) << "nothing left to keep aside at the next opening";

        removeKeptAside();
        std::filesystem::remove(dbPath_);
    }
}

// Where no new store can be made either (the disk refuses it; a folder gone), the store says so,
// naming the file, and none stays open: nothing is read from or written to a half-made file.
TEST_F(XJDBDamagedFileTest, AStoreThatCannotBeMadeIsSaidAndLeftClosed)
{
    storeWithAUser();
    std::ofstream(dbPath_) << "not a database";
    // A file can grow to no more than a few pages: the new store's tables do not fit.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{2 * pageSize, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::uint64_t before = lastReport();

    const bool opened = XJDataHelper::setDbName(dbPath_);

    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(XJDataHelper::isOpen());
    EXPECT_FALSE(XJDataHelper::beginTransaction());
    ASSERT_EQ(keptAside().size(), 1u);
    EXPECT_EQ(bytesOf(oskit::AppFolders::documents() / keptAside()[0]), "not a database");
    auto reports = reportsSince(before);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, Kind::unusable);
    EXPECT_EQ(reports[0].file, dbPath_);
    EXPECT_THAT(reports[0].reason, HasSubstr("damaged (file is not a database), kept aside as " + keptAside()[0] +
                                             ", and no new one can be made: "));

    const std::string gone = (root_ / "gone" / "alice@ss1.db").string();
    EXPECT_FALSE(XJDataHelper::setDbName(gone));
    reports = reportsSince(reports[0].number);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(oskit::StoreFileReports::describe(reports[0]),
              "the store " + gone + " cannot be opened: unable to open database file");
}

// Damage the open does not touch (a table's own pages) is found by the first read of that table:
// it is said, naming the file, once, rather than read as an empty table; the next opening keeps
// the file aside.
TEST_F(XJDBDamagedFileTest, DamageFoundByAReadIsSaidAndTheNextOpeningKeepsTheFileAside)
{
    storeWithAUser();
    const int unitsPage = std::stoi(sqlite("SELECT rootpage FROM sqlite_master WHERE name = 'Depart';"));
    overwrite(static_cast<std::size_t>(unitsPage - 1) * pageSize, std::string(8, '\xff'));
    ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));
    ASSERT_TRUE(keptAside().empty());
    const std::uint64_t before = lastReport();

    EXPECT_TRUE(XJDataHelper::getAllOrg().empty());
    EXPECT_EQ(XJDataHelper::getOrgByID("d1"), nullptr);
    auto reports = reportsSince(before);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(oskit::StoreFileReports::describe(reports[0]),
              "the store " + dbPath_ + " is damaged: database disk image is malformed");
    // A write that meets it too is not said again.
    XJOrganize unit;
    unit.setID("d2");
    XJDataHelper::addOrg(unit);
    EXPECT_EQ(reportsSince(before).size(), 1u);
    // The rest of the store still answers for the session.
    EXPECT_EQ(XJDataHelper::getUserByID("u1")->name(), "Ann");
    EXPECT_TRUE(keptAside().empty());

    // Opened again (the next launch, or the next sign-in).
    const std::string damaged = bytesOf(dbPath_);
    ASSERT_TRUE(XJDataHelper::setDbName((root_ / "other.db").string()));
    ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));
    ASSERT_EQ(keptAside().size(), 1u);
    EXPECT_THAT(sqlite("PRAGMA quick_check;", (oskit::AppFolders::documents() / keptAside()[0]).string()),
                HasSubstr("btreeInitPage() returns error code 11"));
    reports = reportsSince(reports[0].number);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, Kind::keptAside);
    EXPECT_EQ(reports[0].reason, "database disk image is malformed");
    EXPECT_FALSE(XJDataHelper::holdsOrganisation());
    XJDataHelper::addOrg(unit);
    EXPECT_EQ(XJDataHelper::getOrgByID("d2")->ID(), "d2");
}

// A result set still held keeps the damaged file open: moved then, the engine would fold that
// connection's log into the new file of the same name when it goes. The file stays where it is,
// and its opening after the result set has gone keeps it aside.
TEST_F(XJDBDamagedFileTest, AStoreStillHeldOpenIsNotMovedUntilItIsLetGo)
{
    storeWithAUser();
    ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));
    auto held = XJDB::getInstance().getDb()->executeQuery("SELECT ID FROM User");
    ASSERT_TRUE(held.has_value());
    oskit::DamagedFile::noteFoundDamaged(dbPath_, "database disk image is malformed");
    const std::uint64_t before = lastReport();

    EXPECT_FALSE(XJDataHelper::setDbName(dbPath_));
    EXPECT_TRUE(keptAside().empty());
    auto reports = reportsSince(before);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, Kind::unusable);
    EXPECT_THAT(reports[0].reason, HasSubstr("still held open"));

    held.reset();
    ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));
    EXPECT_EQ(keptAside().size(), 1u);
}

// Damage met in a file given to copy tables from is that file's: the account's store is not
// reported, nor kept aside at its next opening.
TEST_F(XJDBDamagedFileTest, DamageOfAFileToCopyFromIsNotTheStores)
{
    const std::string other = (root_ / "org.db").string();
    ASSERT_EQ(sqlite("CREATE TABLE Depart(_ID VARCHAR(50) PRIMARY KEY,NAME VARCHAR(50),ORDERID VARCHAR(50),"
                     "PARENTID VARCHAR(50),STYLE INTEGER,SAASID VARCHAR(50),DATE VARCHAR(50));"
                     "INSERT INTO Depart(_ID,NAME) VALUES('d1','Sales');",
                     other),
              "");
    const int page = std::stoi(sqlite("SELECT rootpage FROM sqlite_master WHERE name = 'Depart';", other));
    {
        std::fstream file(other, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
        file.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
    }
    storeWithAUser();
    ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));
    const std::uint64_t before = lastReport();

    EXPECT_FALSE(XJDataHelper::attachSQL_tables(other, {"Depart"}));

    EXPECT_TRUE(reportsSince(before).empty());
    EXPECT_FALSE(XJDataHelper::isDamaged());
    ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));
    EXPECT_TRUE(keptAside().empty());
    EXPECT_EQ(XJDataHelper::getOrgByID("d1")->ID(), "d1");
}
