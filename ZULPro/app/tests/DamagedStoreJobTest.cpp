#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ZULPro/app/JobLog.h"
#include "ZULPro/app/tests/JobOutput.h"
#include "ZULPro/app/tests/MainJobLaunch.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"

// The main job, as a user launches it, on a home whose account store was damaged since the last
// launch: once it said nothing, synced no organisation into the damaged file, sent a text to a
// nameless receiver and failed, launch after launch.
namespace {

using testing::HasSubstr;
using testing::Not;

std::filesystem::path aliceStore()
{
    return oskit::AppFolders::documents() / "Alice Archer@LOOPBACK.db";
}

std::filesystem::path bobStore()
{
    return oskit::AppFolders::home() / "loopback" / "bob" / "Documents" / "Bob Baker@LOOPBACK.db";
}

std::string bytesOf(const std::filesystem::path& path)
{
    return oskit::FileManager::readFile(path).value_or("<none>");
}

void replace(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The files beside the store that hold a damaged one.
std::vector<std::filesystem::path> keptAside(const std::filesystem::path& store)
{
    std::vector<std::filesystem::path> found;
    for (const auto& name : oskit::FileManager::contentsOfFolder(store.parent_path()))
        if (name.rfind(store.filename().string() + ".damaged-", 0) == 0)
            found.push_back(store.parent_path() / name);
    return found;
}

// What the sqlite3 tool prints for the statement on the file.
std::string sqlite(const std::filesystem::path& file, const std::string& sql)
{
    const std::string command = "sqlite3 -batch '" + file.string() + "' \"" + sql + "\" 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char chunk[4096];
    while (std::size_t read = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, read);
    ::pclose(pipe);
    return output;
}

// Both sides synced the whole organisation and bob read the text and the file alice sent.
void expectDelivered(const Launch& launch)
{
    EXPECT_EQ(launch.status, 0) << launch.output;
    EXPECT_THAT(launch.output, HasSubstr("\norganisation: 3 units, 3 users stored\n"));
    EXPECT_THAT(launch.output, HasSubstr("[bob] organisation: 3 units, 3 users stored\n"));
    EXPECT_THAT(launch.output, HasSubstr("\nsending a text to Bob Baker: "));
    EXPECT_THAT(launch.output, HasSubstr("[bob] received a text from Alice Archer: "));
    EXPECT_THAT(launch.output, HasSubstr(": the same as the file sent\n"));
    EXPECT_THAT(launch.output, HasSubstr("[bob] signed out\n"));
    EXPECT_THAT(launch.output, HasSubstr("\nsigned out\n"));
    expectOnlyTheJobsLines(launch.output);
}

TEST(DamagedStoreJobTest, ADamagedStoreIsSaidKeptAsideAndTheAccountWorksOnThatLaunch)
{
    const Launch first = launchMainJob();
    expectDelivered(first);
    ASSERT_TRUE(std::filesystem::is_regular_file(aliceStore()));
    ASSERT_TRUE(std::filesystem::is_regular_file(bobStore()));

    const struct {
        const char* what;
        std::filesystem::path store;
        std::function<std::string(const std::string& sound)> damage;
        const char* reason;
        const char* side;  // how the side's lines begin
    } cases[] = {
        {"alice's zeroed", aliceStore(), [](const std::string& sound) { return std::string(sound.size(), '\0'); },
         "file is not a database", "\n"},
        {"bob's replaced by text", bobStore(), [](const std::string&) { return std::string("not a database\n"); },
         "file is not a database", "[bob] "},
        {"alice's cut to half", aliceStore(), [](const std::string& sound) { return sound.substr(0, sound.size() / 2); },
         "database disk image is malformed", "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string damaged = c.damage(bytesOf(c.store));
        replace(c.store, damaged);

        const Launch launch = launchMainJob();

        const auto aside = keptAside(c.store);
        ASSERT_EQ(aside.size(), 1u) << launch.output;
        EXPECT_TRUE(bytesOf(aside[0]) == damaged) << "the bytes kept aside differ from the damaged ones";
        const std::string said = "the store " + c.store.string() + " was damaged (" + c.reason + "): kept aside as " +
                                 aside[0].filename().string() + ", a new one made in its place\n";
        EXPECT_THAT(launch.output, HasSubstr(c.side + said));
        // Said before the organisation is synced anew into the new store.
        EXPECT_LT(launch.output.find(said), launch.output.find(std::string(c.side) + "organisation: "));
        const auto log = c.store == bobStore() ? c.store.parent_path().parent_path() / "Library" / "Logs" / "zulpro.log"
                                               : JobLog::file();
        EXPECT_THAT(bytesOf(log), HasSubstr(said));
        expectDelivered(launch);
        std::filesystem::remove(aside[0]);
    }
}

// A damaged store where no new one can be made (a file size limit stands for a full disk, as the
// test runs as root): the job says so and stops, without a word sent; the next launch delivers.
TEST(DamagedStoreJobTest, WhereNoNewStoreCanBeMadeTheJobStopsAndTheNextLaunchDelivers)
{
    expectDelivered(launchMainJob());
    replace(aliceStore(), "not a database\n");

    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const Launch stopped = launchMainJob("", "prlimit --fsize=65536");
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(stopped.status, 1) << stopped.output;
    const auto aside = keptAside(aliceStore());
    ASSERT_EQ(aside.size(), 1u) << stopped.output;
    EXPECT_EQ(bytesOf(aside[0]), "not a database\n");
    EXPECT_THAT(stopped.output, HasSubstr("\nthe store " + aliceStore().string() +
                                          " cannot be opened: damaged (file is not a database), kept aside as " +
                                          aside[0].filename().string() + ", and no new one can be made: "));
    EXPECT_THAT(stopped.output, Not(HasSubstr("syncing the organisation")));
    EXPECT_THAT(stopped.output, Not(HasSubstr("sending a text")));
    EXPECT_THAT(stopped.output, HasSubstr("\nsigned out\n"));
    expectOnlyTheJobsLines(stopped.output);

    expectDelivered(launchMainJob());
}

// Damage within a table, under a sound header, is met only when the table is used: by the
// sign-in's first look at bob's messages, or by the conversation list the text he receives
// updates. Bob says so and stops at once, rather than wait for what his store cannot keep; his
// next launch keeps the store aside and works.
TEST(DamagedStoreJobTest, DamageMetInUseStopsTheSideAtOnceAndItsNextLaunchKeepsTheStoreAside)
{
    expectDelivered(launchMainJob());
    const struct {
        const char* table;
        const char* stoppedAt;
    } cases[] = {
        {"Message", "\nbob did not get to listen\n"},
        {"Recent", "[bob] stopped waiting: the store cannot keep what comes\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const int page = std::stoi(sqlite(bobStore(), std::string("SELECT rootpage FROM sqlite_master WHERE name = '") +
                                                          c.table + "'"));
        const int pageSize = std::stoi(sqlite(bobStore(), "PRAGMA page_size"));
        {
            std::fstream file(bobStore(), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
            file.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
        }

        const Launch stopped = launchMainJob();
        EXPECT_EQ(stopped.status, 1) << stopped.output;
        EXPECT_THAT(stopped.output, HasSubstr("[bob] the store " + bobStore().string() +
                                              " is damaged: database disk image is malformed\n"));
        EXPECT_THAT(stopped.output, HasSubstr(c.stoppedAt));
        EXPECT_THAT(stopped.output, Not(HasSubstr("no text came")));
        EXPECT_THAT(stopped.output, HasSubstr("[bob] signed out\n"));
        EXPECT_THAT(stopped.output, HasSubstr("\nsigned out\n"));
        expectOnlyTheJobsLines(stopped.output);
        EXPECT_TRUE(keptAside(bobStore()).empty()) << "not under the session's feet";

        const Launch next = launchMainJob();
        const auto aside = keptAside(bobStore());
        ASSERT_EQ(aside.size(), 1u) << next.output;
        // Kept as damaged as it was found: the sqlite3 tool finds the same page malformed.
        EXPECT_THAT(sqlite(aside[0], "PRAGMA quick_check"), HasSubstr("Page " + std::to_string(page) + ": btreeInitPage"));
        EXPECT_THAT(next.output, HasSubstr("[bob] the store " + bobStore().string() +
                                           " was damaged (database disk image is malformed): kept aside as " +
                                           aside[0].filename().string() + ", a new one made in its place\n"));
        expectDelivered(next);
        // With the log and index the sqlite3 tool made for it.
        for (const auto& file : keptAside(bobStore())) std::filesystem::remove(file);
    }
}

}  // namespace
