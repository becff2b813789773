/*
 * Checks typed reads of JSON values through a wrapper that answers with nothing instead of
 * throwing when a value has another type. A wrapper built with a string also records there which
 * value was wrong, by its path from the top, and items reached through it report to the same
 * string. Built without one, it reads the same way but records nothing. The last test covers
 * numbers outside the integer type asked for.
 */
#include "oskit/foundation/JsonItem.h"

#include <gtest/gtest.h>

#include <functional>

#include "oskit/foundation/JsonText.h"

using oskit::JsonItem;

namespace {

// Unwraps the result without checking it, so it is only for documents known to be well formed.
Json::Value parsed(const char* text)
{
    return oskit::JsonText::parse(text).value();
}

// Each read of a value of another type than the one asked for, where jsoncpp's own accessor would
// throw: the read gives nothing, and the document's mismatch names the value's place and type.
TEST(JsonItemTest, AWrongTypeReadsAsAbsentAndIsNamedByItsPlace)
{
    // Each row holds a document, a read that must find nothing, and the exact message expected. In
    // the first row users[1] is the number 2, so looking up "id" in it blames users[1], the value
    // that is no object, and not the "id" below it.
    const struct {
        const char* document;
        std::function<bool(const JsonItem&)> readsAbsent;
        const char* mismatch;
    } cases[] = {
        {R"({"users": [1, 2]})", [](const JsonItem& top) { return top["users"].elements()[1]["id"].isAbsent(); },
         "users[1] is a number, not an object"},
        {R"({"ports": 5})", [](const JsonItem& top) { return !top["ports"]["web"].integer(); },
         "ports is a number, not an object"},
        {R"({"units": ["d1"]})", [](const JsonItem& top) { return !top["units"].elements()[0]["id"].text(); },
         "units[0] is a text, not an object"},
        {R"({"users": {"id": 1}})", [](const JsonItem& top) { return top["users"].elements().empty(); },
         "users is an object, not a list"},
        {R"({"a": {"b": [true]}})", [](const JsonItem& top) { return !top["a"]["b"].elements()[0].text(); },
         "a.b[0] is a boolean, not a text"},
        {R"({"n": "7"})", [](const JsonItem& top) { return !top["n"].integer() && !top["n"].number(); },
         "n is a text, not a number"},
        {R"({"n": {}})", [](const JsonItem& top) { return !top["n"].boolean(); }, "n is an object, not a boolean"},
        {R"({"n": 1})", [](const JsonItem& top) { return top["n"].list() == nullptr; }, "n is a number, not a list"},
        {R"([1])", [](const JsonItem& top) { return top.object() == nullptr; }, "the top is a list, not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const Json::Value document = parsed(c.document);
        // Starts empty for each row, because a message left from an earlier row would be kept in
        // place of the new one.
        std::string mismatch;
        EXPECT_TRUE(c.readsAbsent(JsonItem(document, mismatch)));
        EXPECT_EQ(mismatch, c.mismatch);
        // Read leniently, the same value is just as absent.
        EXPECT_TRUE(c.readsAbsent(JsonItem(document)));
    }
}

TEST(JsonItemTest, AbsentValuesAndValuesOfTheRightTypeAreNoMismatch)
{
    const Json::Value document =
        parsed(R"({"name": "Ann", "order": 3, "ratio": 0.5, "on": true, "list": ["x"], "gone": null})");
    std::string mismatch;
    const JsonItem top(document, mismatch);
    EXPECT_EQ(top["name"].text(), "Ann");
    EXPECT_EQ(top["order"].integer<int>(), 3);
    EXPECT_EQ(top["ratio"].number(), 0.5);
    EXPECT_EQ(top["on"].boolean(), true);
    ASSERT_EQ(top["list"].elements().size(), 1u);
    EXPECT_EQ(top["list"].elements()[0].text(), "x");
    EXPECT_EQ(top["list"].elements()[0].place(), "list[0]");
    // An explicit null and a key that does not exist behave alike. Going further down from either
    // stays absent, so a chain of lookups needs no check at each step.
    for (const char* key : {"gone", "missing"}) {
        EXPECT_TRUE(top[key].isAbsent());
        EXPECT_FALSE(top[key].text());
        EXPECT_TRUE(top[key].elements().empty());
        EXPECT_TRUE(top[key]["deeper"].isAbsent());
    }
    EXPECT_EQ(mismatch, "");
}

TEST(JsonItemTest, KeepsTheFirstMismatchOfADocument)
{
    const Json::Value document = parsed(R"({"a": 1, "b": "x"})");
    std::string mismatch;
    const JsonItem top(document, mismatch);
    // Both reads fail, but the second must not overwrite the first message, so the text names "a"
    // and says nothing of "b".
    EXPECT_FALSE(top["a"].text());
    EXPECT_FALSE(top["b"].integer());
    EXPECT_EQ(mismatch, "a is a number, not a text");
}

// Numbers beyond the range asked for, which asInt() and asInt64() refuse by throwing.
TEST(JsonItemTest, IntegersAreCutAndClampedToTheirRange)
{
    // The third number is the largest unsigned 64-bit value, above INT64_MAX, so it is clamped
    // like 1e30. Fractions are cut toward zero: -2.9 gives -2, not -3.
    const Json::Value numbers = parsed(R"([1e30, -1e30, 18446744073709551615, 2.9, -2.9, 3000000000, -1, 65536])");
    const auto item = [&](Json::ArrayIndex n) { return JsonItem(numbers[n]); };
    EXPECT_EQ(item(0).integer(), INT64_MAX);
    EXPECT_EQ(item(1).integer(), INT64_MIN);
    EXPECT_EQ(item(2).integer(), INT64_MAX);
    EXPECT_EQ(item(3).integer(), 2);
    EXPECT_EQ(item(4).integer(), -2);
    // The same 3000000000 is clamped to 2147483647 as an int but fits the default 64-bit read on
    // the next line.
    EXPECT_EQ(item(5).integer<int>(), INT32_MAX);
    EXPECT_EQ(item(5).integer(), 3000000000);
    // For an unsigned type the lower bound is 0, so -1 becomes 0 instead of wrapping to 65535.
    EXPECT_EQ(item(6).integer<std::uint16_t>(), 0);
    EXPECT_EQ(item(7).integer<std::uint16_t>(), 65535);
}

}  // namespace
