#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Statement text: table and column names filled into a format, and the "?" marks of id lists.
// Values never go into the text.
class XJSqlText {
public:
    // Well below the engine's limit on "?" marks in one statement.
    static constexpr size_t maxIdsPerStatement = 500;
    // Holds when the column before it contains the bound keyword; for a format, so "%%" gives "%".
    // The keyword is bound, so a quote in it stays text; "%" and "_" keep their wildcard meaning.
    static inline const std::string containsKeyword = "like '%%' || ? || '%%'";

    // Fills each "%@" of the format with the next name, in order; "%%" gives "%".
    static std::string format(std::string_view format, std::initializer_list<std::string> names);

    // The names joined by the separator.
    static std::string join(const std::vector<std::string>& names, const std::string& separator);

    // "?,?,?" for three values.
    static std::string placeholders(size_t count);

    // The ids without repeats, in first-seen order, cut into pieces that fit one statement.
    static std::vector<std::vector<std::string>> distinctChunks(const std::vector<std::string>& ids,
                                                                size_t chunkSize = maxIdsPerStatement);
};
