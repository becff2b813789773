/*
 * Checks reading from and writing to JSON dictionaries when values are absent, null, of another
 * type or out of range. The read tests parse literal JSON and compare the typed results; the write
 * tests start from an empty object and look at what was stored. One test writes numbers as texts
 * and reads them back through the reading helpers, which ties the two classes together.
 */
#include "IMSDK/utilites/NSDictionaryAdditions.h"
#include "IMSDK/utilites/NSMutableDictionaryAdditions.h"

#include <gtest/gtest.h>
#include <json/reader.h>

namespace {

Json::Value parse(const std::string& json) {
    Json::Value value;
    Json::Reader().parse(json, value);
    return value;
}

TEST(NSDictionaryAdditions, MissingNullAndNonDictionariesReadAsAbsent) {
    const Json::Value dictionary = parse(R"({"null": null, "text": "x", "zero": 0})");
    EXPECT_EQ(NSDictionaryAdditions::safeObjectForKey(dictionary, "null"), std::nullopt);
    EXPECT_EQ(NSDictionaryAdditions::safeObjectForKey(dictionary, "missing"), std::nullopt);
    EXPECT_EQ(NSDictionaryAdditions::safeObjectForKey(dictionary, "text"), Json::Value("x"));
    // A stored zero is a value and must not be taken for absent.
    EXPECT_EQ(NSDictionaryAdditions::safeObjectForKey(dictionary, "zero"), Json::Value(0));
    EXPECT_EQ(NSDictionaryAdditions::intValueForKey(dictionary, "null"), 0);
    // A reply whose shape is not what was expected must not bring the reader down.
    for (const char* notADictionary : {"[1, 2]", "\"text\"", "7", "null"}) {
        // JsonCpp treats a text key on an array, text or number as an error, so the helper has to
        // look at the type before the lookup.
        EXPECT_EQ(NSDictionaryAdditions::safeObjectForKey(parse(notADictionary), "0"), std::nullopt) << notADictionary;
        EXPECT_EQ(NSDictionaryAdditions::intValueForKey(parse(notADictionary), "0"), 0) << notADictionary;
    }
}

TEST(NSDictionaryAdditions, TypedReadsOfNumbersAndTexts) {
    const Json::Value dictionary = parse(R"({
        "int": 42, "negative": -7, "real": 3.9, "huge": 1e12, "true": true,
        "digits": "  -12abc", "noDigits": "abc", "overflow": "99999999999",
        "yes": "YES", "no": "no", "zeroText": "000", "one": "01",
        "realText": " 2.5e1x", "list": [1]
    })");
    // Expected results of the three typed reads. Integers are cut toward zero (3.9 gives 3) and
    // held at 2147483647 when too large. Texts are read past leading blanks up to the first
    // unusable character: "  -12abc" gives -12, and " 2.5e1x" gives 2 as an integer but 25 as a
    // double. "YES" is true although its number is 0.
    struct {
        const char* key;
        int32_t intValue;
        bool boolValue;
        double doubleValue;
    } const cases[] = {
        {"int", 42, true, 42.0},          {"negative", -7, true, -7.0},
        {"real", 3, true, 3.9},           {"huge", 2147483647, true, 1e12},
        {"true", 1, true, 1.0},           {"digits", -12, true, -12.0},
        {"noDigits", 0, false, 0.0},      {"overflow", 2147483647, true, 99999999999.0},
        {"yes", 0, true, 0.0},            {"no", 0, false, 0.0},
        {"zeroText", 0, false, 0.0},      {"one", 1, true, 1.0},
        {"realText", 2, true, 25.0},      {"missing", 0, false, 0.0},
    };
    for (const auto& c : cases) {
        // Adds the key to a failure message, as all rows share the same assertions.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(NSDictionaryAdditions::intValueForKey(dictionary, c.key), c.intValue);
        EXPECT_EQ(NSDictionaryAdditions::boolValueForKey(dictionary, c.key), c.boolValue);
        EXPECT_DOUBLE_EQ(NSDictionaryAdditions::doubleValueForKey(dictionary, c.key), c.doubleValue);
    }
}

TEST(NSMutableDictionaryAdditions, AbsentValuesRemoveOrStoreNull) {
    Json::Value dictionary(Json::objectValue);
    NSMutableDictionaryAdditions::safeSetObject_forKey(dictionary, Json::Value("v"), "a");
    NSMutableDictionaryAdditions::safeSetObject_forKey(dictionary, Json::Value("v"), "b");
    // A JSON null is a value that gets stored; only std::nullopt counts as absent.
    NSMutableDictionaryAdditions::safeSetObject_forKey(dictionary, Json::Value(Json::nullValue), "n");
    EXPECT_TRUE(dictionary["n"].isNull());
    EXPECT_TRUE(dictionary.isMember("n"));

    // Setting an absent value removes the existing entry "a".
    NSMutableDictionaryAdditions::safeSetObject_forKey(dictionary, std::nullopt, "a");
    EXPECT_FALSE(dictionary.isMember("a"));
    NSMutableDictionaryAdditions::safeNilSetObject_forKey(dictionary, std::nullopt, "b");
    // Membership is asked before dictionary["b"], because that operator adds a missing key as
    // null.
    EXPECT_TRUE(dictionary.isMember("b"));
    EXPECT_TRUE(dictionary["b"].isNull());
    NSMutableDictionaryAdditions::safeNilSetObject_forKey(dictionary, Json::Value(1), "c");
    EXPECT_EQ(dictionary["c"], Json::Value(1));
}

TEST(NSMutableDictionaryAdditions, NumbersAreStoredAsTextsThatReadBack) {
    Json::Value dictionary(Json::objectValue);
    NSMutableDictionaryAdditions::setIntValue_forKey(dictionary, 7, "i");
    NSMutableDictionaryAdditions::setDoubleValue_forKey(dictionary, 2.5, "d");
    EXPECT_EQ(dictionary["i"], Json::Value("7"));
    // Doubles are written with six decimals; 2.5 fits exactly, so it reads back unchanged.
    EXPECT_EQ(dictionary["d"], Json::Value("2.500000"));
    EXPECT_EQ(NSDictionaryAdditions::intValueForKey(dictionary, "i"), 7);
    EXPECT_DOUBLE_EQ(NSDictionaryAdditions::doubleValueForKey(dictionary, "d"), 2.5);
}

// An array has no text keys, so all three calls must return without changing it: still one
// element, still an array.
TEST(NSMutableDictionaryAdditions, NonDictionaryTargetsAreLeftAlone) {
    Json::Value list(Json::arrayValue);
    list.append(1);
    NSMutableDictionaryAdditions::safeSetObject_forKey(list, Json::Value(2), "k");
    NSMutableDictionaryAdditions::safeSetObject_forKey(list, std::nullopt, "k");
    NSMutableDictionaryAdditions::safeNilSetObject_forKey(list, std::nullopt, "k");
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(list.isArray());
}

}  // namespace
