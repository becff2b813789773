/*
 * Holds the SHA-256 hex text to the sha256sum command and to one fixed digest.
 */
#include "IMSDK/utilites/NSStringSHA.h"
#include "ToolOutput.h"

#include <gtest/gtest.h>

namespace {

TEST(NSStringSHA, MatchesSha256sum) {
    for (const std::string& text : {std::string(), std::string("abc"), std::string("appid秘密SSID42"),
                                    std::string(1000, 'x')}) {
        // The tool prints 64 hex digits and then a file name; only the digits count.
        const std::string expected = toolOutput("printf '%s' '" + text + "' | sha256sum").substr(0, 64);
        EXPECT_EQ(NSStringSHA::sha256(text), expected) << text;
    }
    EXPECT_EQ(NSStringSHA::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
