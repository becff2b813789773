#pragma once

#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace oskit {

// Settings by key: texts, numbers, flags, lists and dictionaries, held as JSON values. A key never
// set is absent, which differs from an empty text or list. Changes stay in memory until
// synchronize() writes the store's file (atomically); a store without a file lives in memory only.
class UserDefaults {
public:
    // The app's store: "<home>/Library/Preferences/standard.json", read at first use.
    static std::shared_ptr<UserDefaults> standard();
    static void setStandard(std::shared_ptr<UserDefaults> defaults);  // nullptr: the file-backed one again
    static std::shared_ptr<UserDefaults> inMemory();

    // Reads the file when it exists; an unreadable or damaged file starts an empty store.
    explicit UserDefaults(std::optional<std::filesystem::path> file);

    // The file held something other than settings when it was read: the store started empty.
    bool isDamaged() const;
    // Where the damaged file was kept, once it was copied aside ("<name>.damaged-YYYYMMDD-HHMMSS"
    // beside it) before the first write over it.
    std::optional<std::filesystem::path> damagedCopy() const;

    std::optional<Json::Value> objectForKey(const std::string& key) const;
    // A text as stored; a number as its decimal text; absent for other kinds.
    std::optional<std::string> stringForKey(const std::string& key) const;
    // Numbers as stored, texts read as the platform reads them ("6661" gives 6661), flags as 0 or 1;
    // 0 or false when absent or of another kind.
    std::int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::optional<Json::Value> arrayForKey(const std::string& key) const;       // only a list
    std::optional<Json::Value> dictionaryForKey(const std::string& key) const;  // only a dictionary

    void setObject(const std::string& key, const Json::Value& value);  // a null value removes the key
    void setString(const std::string& key, const std::string& value);
    void setInteger(const std::string& key, std::int64_t value);
    void setDouble(const std::string& key, double value);
    void setBool(const std::string& key, bool value);
    void removeObjectForKey(const std::string& key);

    Json::Value dictionaryRepresentation() const;
    // True when written, or when there is no file to write; false, and nothing written, when a
    // damaged file could not be kept aside first.
    bool synchronize();

private:
    bool keepDamagedFileAside();

    const std::optional<std::filesystem::path> file_;
    mutable std::mutex mutex_;
    Json::Value values_{Json::objectValue};
    bool damaged_ = false;
    std::optional<std::filesystem::path> damagedCopy_;
    // The damaged file read is still where it was, to be copied aside before the first write.
    bool toKeepAside_ = false;
};

}  // namespace oskit
