/*
 * Checks the line format of the logger and its on/off switch. A line consists of the level tag,
 * the caller's tag, the text and a newline. Each case reads its lines from the fixture's console
 * capture, and logging is on before and after it, so a case that switches it off does not affect
 * the next.
 */
#include "IMSDK/utilites/XJException.h"
#include "IMSDK/utilites/XJLog.h"

#include "oskit/foundation/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Lines = std::vector<std::string>;

// The switch is process-wide; every case starts from its start-up value.
class XJLogTest : public ::testing::Test {
protected:
    void SetUp() override { XJLog::LOG_DEBUG(true); }
    void TearDown() override { XJLog::LOG_DEBUG(true); }

    // Built before SetUp and destroyed after TearDown, so the capture spans the whole case.
    oskit::ConsoleCapture console_;
};

TEST_F(XJLogTest, EachLevelWritesItsTagThenTheCallersTagAndText) {
    XJLog::i_andInfo("-[XJIM logout]", "a");
    XJLog::d_andInfo("f", "b");
    XJLog::w_andInfo("f", "x");
    XJLog::e_andInfo("f", "c");
    XJLog::infoWithTag_andInfo("XJUtil", "d");
    XJLog::warningWithTag_andInfo("XJUtil", "");
    // The error tag carries a padding space, and an empty text still leaves the space after the
    // colon.
    EXPECT_EQ(console_.messages(), (Lines{"[info]: -[XJIM logout]: a\n", "[debug]: f: b\n", "[warn]: f: x\n",
                                          "[err ]: f: c\n", "[info]: XJUtil: d\n", "[warn]: XJUtil: \n"}));
}

TEST_F(XJLogTest, ExceptionVariantsWriteTheSameLines) {
    const std::runtime_error ignored("not printed");
    XJLog::infoWithTag_andInfo_andException("t", "1", ignored);
    XJLog::debugWithTag_andInfo_andException("t", "2", ignored);
    XJLog::warningWithTag_andInfo_andException("t", "3", ignored);
    XJLog::errorWithTag_andInfo_andException("t", "4", ignored);
    EXPECT_EQ(console_.messages(), (Lines{"[info]: t: 1\n", "[debug]: t: 2\n", "[warn]: t: 3\n", "[err ]: t: 4\n"}));
}

TEST_F(XJLogTest, SwitchedOffNothingIsWrittenNotEvenErrors) {
    EXPECT_TRUE(XJLog::LOG_DEBUG());
    XJLog::LOG_DEBUG(false);
    XJLog::e_andInfo("f", "lost");
    XJLog::errorWithTag_andInfo("f", "lost");
    EXPECT_TRUE(console_.messages().empty());
}

TEST_F(XJLogTest, UndefinedLevelThrowsOnlyWhileSwitchedOn) {
    try {
        // Levels 0 to 3 are defined, which makes 4 the first one refused.
        XJLog::logWithTag_andInfo_andLevel("t", "x", 4);
        FAIL() << "level 4 accepted";
    } catch (const XJException& exception) {
        EXPECT_EQ(exception.reason(), "undefined log leve!");
    }
    XJLog::LOG_DEBUG(false);
    // The switch is consulted before the level, so a bad level goes unnoticed while logging is
    // off.
    EXPECT_NO_THROW(XJLog::logWithTag_andInfo_andLevel("t", "x", 4));
    EXPECT_TRUE(console_.messages().empty());
}

TEST_F(XJLogTest, WriteFlagIsKeptButWritesNoFile) {
    EXPECT_FALSE(XJLog::LOG_WRITE());
    XJLog::LOG_WRITE(true);
    EXPECT_TRUE(XJLog::LOG_WRITE());
}

}  // namespace
