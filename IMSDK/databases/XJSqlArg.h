#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// One value bound to a "?" of a statement. An absent text binds NULL; booleans bind 1 or 0.
class XJSqlArg {
public:
    using Value = std::variant<std::monostate, int64_t, std::string>;

    XJSqlArg(std::nullptr_t) {}
    XJSqlArg(const std::optional<std::string>& text)
    {
        if (text)
            value_ = *text;
    }
    XJSqlArg(std::string text) : value_(std::move(text)) {}
    XJSqlArg(const char* text) : value_(std::string(text)) {}
    XJSqlArg(int32_t number) : value_(int64_t{number}) {}
    XJSqlArg(int64_t number) : value_(number) {}
    // Sizes never reach 2^63, so they keep their value as signed numbers.
    XJSqlArg(uint64_t number) : value_(static_cast<int64_t>(number)) {}
    XJSqlArg(bool flag) : value_(int64_t{flag ? 1 : 0}) {}

    const Value& value() const { return value_; }

private:
    Value value_;
};
