/*
 * Feeds XML property lists to PropertyListReader::read and checks what comes back: a tree of
 * values, or something that tests false. One large sample holds each kind of element and is read
 * field by field. The refusals then go through a table of broken or oversized texts, and the
 * limits are tried by passing options in place of the defaults.
 */
#include <gtest/gtest.h>

#include "oskit/foundation/PropertyListReader.h"

namespace {

using oskit::PropertyListReader;

TEST(PropertyListReader, ReadsEveryKindOfValue)
{
    const auto value = PropertyListReader::read(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>name</key><string>Zhang &amp; Li</string>
  <key>count</key><integer> -42 </integer>
  <key>ratio</key><real>0.5</real>
  <key>on</key><true/><key>off</key><false/>
  <key>when</key><date>2026-01-02T03:04:05Z</date>
  <key>bytes</key><data>
    AAEC
    AwQ=
  </data>
  <key>list</key><array><string>a</string><dict/><array/></array>
</dict></plist>)");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["name"].asString(), "Zhang & Li");
    EXPECT_EQ((*value)["count"].asInt64(), -42);
    EXPECT_DOUBLE_EQ((*value)["ratio"].asDouble(), 0.5);
    EXPECT_TRUE((*value)["on"].asBool());
    // The type is checked before the value, since a missing entry might also read as false.
    EXPECT_TRUE((*value)["off"].isBool());
    EXPECT_FALSE((*value)["off"].asBool());
    EXPECT_EQ((*value)["when"].asString(), "2026-01-02T03:04:05Z");
    // Data stays base64 text with the line breaks and indentation taken out: AAEC and AwQ= become
    // AAECAwQ=.
    EXPECT_EQ((*value)["bytes"].asString(), "AAECAwQ=");
    ASSERT_EQ((*value)["list"].size(), 3u);
    EXPECT_TRUE((*value)["list"][1].isObject());
    EXPECT_TRUE((*value)["list"][2].isArray());
}

TEST(PropertyListReader, RefusesWhatIsNotOneWellFormedBoundedValue)
{
    // Forty nested arrays, properly closed, so that nesting depth is the one reason to refuse the
    // text.
    std::string deep = "<plist>";
    for (int i = 0; i < 40; ++i) deep += "<array>";
    for (int i = 0; i < 40; ++i) deep += "</array>";
    deep += "</plist>";
    const std::string cases[] = {
        "",
        "<plist/>",
        "<dict></dict>",                                      // no <plist> around it
        "<plist><string>a</string><string>b</string></plist>",  // two values
        "<plist><dict><key>a</key></dict></plist>",          // a key without its value
        "<plist><dict><string>a</string></dict></plist>",    // a value without its key
        "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><integer>99999999999999999999</integer></plist>",
        "<plist><real>half</real></plist>",
        "<plist><string>a<dict/></string></plist>",
        "<plist><unknown/></plist>",
        "<plist><array><string>a</string></plist>",          // not well formed
        deep,
        "<plist><string>" + std::string(300 * 1024, 'x') + "</string></plist>",
    };
    // The message is cut to 80 characters because one case is over 300 KiB long.
    for (const std::string& text : cases) EXPECT_FALSE(PropertyListReader::read(text)) << text.substr(0, 80);
    // The text is 15 + 300 + 17 = 332 bytes, which fits the limit of 400.
    EXPECT_TRUE(PropertyListReader::read("<plist><string>" + std::string(300, 'x') + "</string></plist>", {.maxBytes = 400}));
    // The inner array is a second level, one more than maxDepth allows.
    EXPECT_FALSE(PropertyListReader::read("<plist><array><array/></array></plist>", {.maxDepth = 1}));
}

}  // namespace
