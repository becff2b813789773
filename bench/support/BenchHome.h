#pragma once
// A home of its own for a benchmark run: a fresh temporary folder as the app's root with its
// standard folders, settings kept in memory and quiet logs (the console lines would be measured
// too); removed at the end.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/UserDefaults.h"

class BenchHome {
public:
    explicit BenchHome(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        oskit::AppFolders::setRoot(path_);
        oskit::AppFolders::createStandardFolders();
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        XJLog::LOG_DEBUG(false);
        oskit::Logger::shared().setLevel(oskit::LogLevel::Warning);
    }
    ~BenchHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

private:
    std::filesystem::path path_;
};
