/*
 * Builds the variable parts of SQL statements: names put into formats, joined lists, "?" marks,
 * and id lists split to fit.
 */
#include "IMSDK/databases/XJSqlText.h"

#include <unordered_set>

std::string XJSqlText::format(std::string_view format, std::initializer_list<std::string> names)
{
    std::string text;
    auto name = names.begin();
    for (size_t index = 0; index < format.size(); ++index) {
        if (format[index] == '%' && index + 1 < format.size()) {
            // Once the names run out, a further "%@" stays in the text as it is.
            if (format[index + 1] == '@' && name != names.end()) {
                text += *name++;
                ++index;
                continue;
            }
            // Skipping both characters keeps the second "%" from starting a mark: "%%@" gives "%@"
            // and uses no name.
            if (format[index + 1] == '%') {
                text += '%';
                ++index;
                continue;
            }
        }
        text += format[index];
    }
    return text;
}

std::string XJSqlText::join(const std::vector<std::string>& names, const std::string& separator)
{
    std::string text;
    for (size_t index = 0; index < names.size(); ++index)
        text += (index ? separator : "") + names[index];
    return text;
}

std::string XJSqlText::placeholders(size_t count)
{
    std::string text;
    for (size_t index = 0; index < count; ++index)
        text += index == 0 ? "?" : ",?";
    return text;
}

std::vector<std::vector<std::string>> XJSqlText::distinctChunks(const std::vector<std::string>& ids, size_t chunkSize)
{
    std::vector<std::vector<std::string>> chunks;
    std::unordered_set<std::string> seen;
    for (const auto& id : ids) {
        // Ids are compared byte for byte, so "ann" and "Ann" are both kept.
        if (!seen.insert(id).second)
            continue;
        // With a chunk size of 2, the ids a, b, a, c give {a, b} and {c}. No ids give no chunks.
        if (chunks.empty() || chunks.back().size() >= chunkSize)
            chunks.emplace_back();
        chunks.back().push_back(id);
    }
    return chunks;
}
