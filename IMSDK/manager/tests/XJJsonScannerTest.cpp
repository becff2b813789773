// The JSON scanner against the platform's reader: it accepts the same documents, and a tree
// rebuilt from its walk is the reader's tree.

#include "IMSDK/manager/XJJsonScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oskit/foundation/JsonText.h"

namespace {

// Wraps the inner text in that many arrays: nested(2, "1") gives "[[1]]".
std::string nested(int depth, const std::string& inner)
{
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

// A raw string, so the escapes reach the scanner unread, among them a surrogate pair and an
// escaped quote. Empty arrays and objects, a negative number with an exponent and arrays within
// arrays are there for the walk.
const std::string SAMPLE = R"({"error_code":0,"sync_id":"s\"1","data":[{"dept_id":"D1","name":"Caf\u00e9 \ud83d\ude00",)"
                           R"("order_id":-1.5e3,"users":[{"userid":"u1","name":"A","order_id":"7"},[],null,true],)"
                           R"("sub_dept":[{"dept_id":"D2","users":[],"sub_dept":[{},{"x":[[1,2],[3]]}]}]}]})";

std::vector<std::string> documents()
{
    // Valid and broken texts are mixed, as the reader decides which is which. The text with a zero
    // byte needs its length of 5, or it would end at that byte. The last one has the same key
    // twice, written with an escape.
    std::vector<std::string> texts = {
        SAMPLE, "[1,]", "{\"a\":1,}", "[,]", "{,}", "[1,,]", "\xEF\xBB\xBF{}", " 1 ", "1 2", "[1]x", std::string("[1]\0x", 5),
        "\"a\tb\x01\"", "\"\\ud800\"", "\"\\ud800x\"", "\"\\ud800\\u0041\"", "\"\\udc00\"", "\"\\u12\"", "\"\\x\"", "\"open",
        "-", "+1", "+", "1.", ".5", "1e", "1e+", "1E+2", "-01", "-.", "1e999", "-1e999", "1e-400", "123456789012345678901234567890", "NaN", "-Infinity", "truex", "[true,nul]",
        "tru", "{\"a\" 1}", "{1:2}", "{\"a\":}", "[1 2]", "", "   ", nested(255, ""), nested(256, ""), nested(255, "1"),
        nested(256, "1"), "{\"k\\u0041\":1,\"k\\u0041\":2}"};
    // Each proper prefix, from the empty text on, so cuts also fall inside escapes, numbers and
    // literals.
    for (std::size_t length = 0; length < SAMPLE.size(); ++length)
        texts.push_back(SAMPLE.substr(0, length)); // cut anywhere
    return texts;
}

// The value rebuilt member by member and element by element through the scanner; scalars read.
std::optional<Json::Value> rebuilt(XJJsonScanner& scanner, std::string_view value)
{
    if (!XJJsonScanner::isObject(value) && !XJJsonScanner::isArray(value))
        return XJJsonScanner::read(value);
    Json::Value tree(XJJsonScanner::isObject(value) ? Json::objectValue : Json::arrayValue);
    // Adds one part to the tree: under its key for an object, at the end when the key is null.
    // Assigning by key lets a later duplicate replace the earlier one. A part that can't be
    // rebuilt answers false, which ends the walk and makes the whole result empty.
    const auto add = [&](const std::string* key, std::string_view item) {
        auto part = rebuilt(scanner, item);
        if (part)
            (key ? tree[*key] : tree.append(Json::nullValue)) = *part;
        return part.has_value();
    };
    const bool walked =
        tree.isObject()
            ? scanner.forEachMember(value, [&](const std::string& key, std::string_view item) { return add(&key, item); })
            : scanner.forEachElement(value, [&](std::string_view item) { return add(nullptr, item); });
    return walked ? std::optional<Json::Value>(tree) : std::nullopt;
}

TEST(XJJsonScannerTest, AcceptsWhatThePlatformReaderAcceptsAndRebuildsItsTree)
{
    for (const auto& text : documents()) {
        const auto expected = oskit::JsonText::parse(text);
        XJJsonScanner scanner(text);
        const auto root = scanner.root();
        // Both must agree on whether the text is a document at all; only accepted ones are walked.
        ASSERT_EQ(root.has_value(), expected.has_value()) << text;
        if (!root)
            continue;
        const auto tree = rebuilt(scanner, *root);
        ASSERT_TRUE(tree.has_value()) << text;
        EXPECT_EQ(*tree, *expected) << text;
        // A second walk, over the arrays remembered by the first, finds the same.
        EXPECT_EQ(rebuilt(scanner, *root), tree) << text;
    }
}

TEST(XJJsonScannerTest, AWalkStopsWhereTheVisitSays)
{
    const std::string text = R"({"a":1,"b":2,"c":3})";
    XJJsonScanner scanner(text);
    std::vector<std::string> keys;
    // The visit refuses at "b", so "c" is not visited and the walk itself answers false.
    EXPECT_FALSE(scanner.forEachMember(*scanner.root(), [&](const std::string& key, std::string_view) {
        keys.push_back(key);
        return key != "b";
    }));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    // The visit here would accept anything, so the false can only come from the value being an
    // object.
    EXPECT_FALSE(scanner.forEachElement(*scanner.root(), [](std::string_view) { return true; })) << "not an array";
}

} // namespace
