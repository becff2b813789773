#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "IMSDK/databases/XJDataHelper.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/ConsoleCapture.h"

// A fresh account database in a temporary home folder for each test, with the sqlite3 tool at
// hand to look at the file from outside and the console captured for the store's warnings.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "xjdb-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        oskit::AppFolders::setRoot(root_ / "home");
        oskit::AppFolders::setResourcesFolder(root_ / "home" / "Bundle");
        ASSERT_TRUE(oskit::AppFolders::createStandardFolders());
        std::filesystem::create_directories(oskit::AppFolders::resources());
        dbPath_ = (oskit::AppFolders::documents() / "alice@ss1.db").string();
        if (opensDatabaseInSetUp())
            XJDataHelper::setDbName(dbPath_);
    }

    void TearDown() override
    {
        oskit::AppFolders::setRoot({});
        oskit::AppFolders::setResourcesFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    virtual bool opensDatabaseInSetUp() const { return true; }

    // What the sqlite3 tool prints for the statements, run on the given file (the account's by
    // default), one row per line with "|" between columns.
    std::string sqlite(const std::string& sql, const std::string& file = {}) const
    {
        const auto script = root_ / "script.sql";
        std::ofstream(script) << sql << "\n";
        const std::string command =
            "sqlite3 -batch " + shellQuoted(file.empty() ? dbPath_ : file) + " < " + shellQuoted(script.string()) + " 2>&1";
        std::string output;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return output;
        char chunk[4096];
        size_t read = 0;
        while ((read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            output.append(chunk, read);
        ::pclose(pipe);
        return output;
    }

    static std::string shellQuoted(const std::string& text)
    {
        std::string quoted = "'";
        for (char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    std::vector<std::string> consoleLines() const { return console_.messages(); }

    // How often the store warned that a statement failed under the operation's tag.
    int failuresLogged(const std::string& tag) const
    {
        int count = 0;
        for (const auto& line : console_.messages())
            if (line == "[warn]: " + tag + ": faild to execute sql\n")
                ++count;
        return count;
    }

    int failuresLogged() const
    {
        int count = 0;
        for (const auto& line : console_.messages())
            if (line.find(": faild to execute sql") != std::string::npos)
                ++count;
        return count;
    }

    std::filesystem::path root_;
    std::string dbPath_;
    oskit::ConsoleCapture console_;
};

using Ids = std::vector<std::string>;

// The keys of the records in list order, "?" for a record without one. Messages spell their key
// id(), directory records ID().
template <class Record>
Ids idsOf(const std::vector<std::shared_ptr<Record>>& records)
{
    Ids ids;
    for (const auto& record : records) {
        if constexpr (requires { record->ID(); })
            ids.push_back(record->ID().value_or("?"));
        else
            ids.push_back(record->id().value_or("?"));
    }
    return ids;
}
