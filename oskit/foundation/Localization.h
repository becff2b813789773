#pragma once

#include <filesystem>
#include <string>

namespace oskit {

// Texts shown to users, by key, from the app's tables: "<resources>/<language>.lproj/<table>.json",
// each a JSON dictionary of key to text. A key missing from the table (or a missing table) gives
// the key itself. The language is set by setLanguage(), else ZUL_LANGUAGE, else "en".
class Localization {
public:
    static std::string localizedString(const std::string& key, const std::string& table = "Localizable");

    static void setLanguage(const std::string& language);  // empty: back to the environment
    static std::string language();
    static std::filesystem::path tablePath(const std::string& table);
    static void reload();  // forgets the tables read so far
};

// The text for a key of the main table, in the short form the screens write it.
inline std::string L(const std::string& key)
{
    return Localization::localizedString(key);
}

}  // namespace oskit
