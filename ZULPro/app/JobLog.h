#pragma once

#include <filesystem>

// The job's log file. The client's layers log through the levelled logger and the console; in
// the job both go to this file, so that the terminal shows the job's own lines and progress only.
class JobLog {
public:
    // <home>/Library/Logs/zulpro.log
    static std::filesystem::path file();
    // Appends both logs to the file from now on; false when it cannot be opened, and the logs
    // then stay on standard error.
    static bool open();
};
