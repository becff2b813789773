#pragma once
// How the public-account records read the server's JSON: a field takes the value under its own
// key; a record may also arrive as JSON text; counts may arrive as texts; a reply's status is a
// text holding an integer, and any non-zero value means success.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

class PublicRecordReader {
public:
    using Text = std::optional<std::string>;

    // The text under the key; a number or a flag stands as its text; absent for anything else.
    static Text text(const Json::Value& values, const char* key);
    // A number, or a text that holds one; 0 otherwise.
    static std::int64_t integer(const Json::Value& values, const char* key);
    // The object under the key, or the object a JSON text under it holds; absent otherwise.
    static std::optional<Json::Value> object(const Json::Value& values, const char* key);

    // Each object of the array under the key as a record; other elements are passed over.
    template <class Record>
    static std::vector<Record> list(const Json::Value& values, const char* key)
    {
        std::vector<Record> records;
        if (!values.isObject() || !values[key].isArray()) return records;
        for (const auto& element : values[key]) {
            if (element.isObject()) records.push_back(Record::fromJSON(element));
        }
        return records;
    }

    // A status text read as an integer: any non-zero value is success; absent is failure.
    static bool isSuccess(const Text& status);
    // A reply value read as a flag: a flag, a non-zero number or a text that reads as true.
    static bool isTrue(const Json::Value& value);
    static bool isTrue(const Text& value);
};
