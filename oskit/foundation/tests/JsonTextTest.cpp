/*
 * Checks the conversion between JSON text and jsoncpp values both ways. Parsing takes any single
 * value, not just objects and lists, and gives a false result for text it refuses; writing must
 * yield compact text that parses back to an equal value.
 */
#include "oskit/foundation/JsonText.h"

#include <gtest/gtest.h>

using oskit::JsonText;

namespace {

TEST(JsonTextTest, ParsesObjectsListsAndBareValues) {
    auto object = JsonText::parse(R"({"code": 0, "data": {"list": [1, "x", null, true]}, "name": "\u738b"})");
    ASSERT_TRUE(object);
    EXPECT_EQ((*object)["code"].asInt(), 0);
    EXPECT_EQ((*object)["data"]["list"].size(), 4u);
    EXPECT_TRUE((*object)["data"]["list"][2].isNull());
    EXPECT_EQ((*object)["name"].asString(), "\xE7\x8E\x8B");

    EXPECT_EQ(JsonText::parse("\"ok\"").value().asString(), "ok");
    EXPECT_EQ(JsonText::parse(" 12 ").value().asInt(), 12);
    // This is 2^53 + 1, which a double cannot hold, so it survives only if whole numbers are kept
    // as integers.
    EXPECT_EQ(JsonText::parse("9007199254740993").value().asInt64(), 9007199254740993);
}

TEST(JsonTextTest, RejectsMalformedTrailingAndTooDeepText) {
    // The 100000 open brackets must be refused by a depth limit; recursing once per bracket could
    // exhaust the stack.
    for (const std::string& text : {std::string(""), std::string("{"), std::string("{\"a\":1} x"),
                                    std::string("[1,]x"), std::string("<html>"),
                                    std::string(100000, '[')}) {
        EXPECT_FALSE(JsonText::parse(text)) << text.substr(0, 20);
    }
}

TEST(JsonTextTest, WritesCompactUtf8ThatReadsBack) {
    Json::Value value(Json::objectValue);
    value["name"] = "\xE7\x8E\x8B \"quoted\"\n";
    value["list"].append(1);
    value["list"].append(0.1);
    value["big"] = Json::Int64(1702540800123456);
    std::string text = JsonText::write(value);
    // The character takes three bytes in UTF-8, so its position plus 3 is the blank before the
    // quoted word.
    EXPECT_EQ(text.find(' ') , text.find("\xE7\x8E\x8B ") + 3);  // the only blank is the value's
    EXPECT_EQ(text.find("\\u"), std::string::npos);
    EXPECT_NE(text.find("\xE7\x8E\x8B"), std::string::npos);
    EXPECT_NE(text.find("\\\"quoted\\\"\\n"), std::string::npos);
    EXPECT_EQ(JsonText::parse(text), value);
    EXPECT_EQ(JsonText::parse(text).value()["list"][1].asDouble(), 0.1);
}

}  // namespace
