#pragma once
// What the main job shows on its terminal: its own lines only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

// No sanitizer report and no line of a log (which begins with its time, or with the thread of the
// conference platform that wrote it), on either side of the demo.
inline void expectOnlyTheJobsLines(const std::string& output)
{
    EXPECT_THAT(output, testing::Not(testing::HasSubstr("Sanitizer")));
    EXPECT_THAT(output, testing::Not(testing::HasSubstr("runtime error")));
    static const std::regex logLine(R"(^(  \[\w+\] )?(\d{4}-\d\d-\d\d \d\d:\d\d|\d{6,}:))");
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(std::regex_search(line, logLine)) << line;
    }
}
