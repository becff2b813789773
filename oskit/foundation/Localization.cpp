/*
 * Looks texts up in JSON tables that are read from disk on first use and then kept in memory.
 * localizedString() builds the table's path from the current language, reads the table if that
 * path is new, and falls back to the key. The language and the tables share one mutex. Tables are
 * kept by full path, so a change of language needs no reload.
 */
#include "oskit/foundation/Localization.h"

#include <json/reader.h>
#include <json/value.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"

namespace oskit {

namespace {

struct Tables {
    std::mutex mutex;
    std::string language;
    std::map<std::filesystem::path, Json::Value> loaded;
};

Tables& tables()
{
    // Never destroyed, so texts can still be looked up while other statics go at exit.
    static Tables* const all = new Tables;
    return *all;
}

Json::Value readTable(const std::filesystem::path& path)
{
    std::optional<std::string> text = FileManager::readFile(path);
    Json::Value table;
    if (!text) {
        return table;
    }
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text->data(), text->data() + text->size(), &table, &errors) || !table.isObject()) {
        // A failed parse may have filled part of the table, so a fresh null value is returned
        // instead.
        return Json::Value();
    }
    return table;
}

}  // namespace

std::string Localization::localizedString(const std::string& key, const std::string& table)
{
    // Done before locking: tablePath() calls language(), which takes the same non-recursive mutex.
    const std::filesystem::path path = tablePath(table);
    Tables& all = tables();
    std::lock_guard lock(all.mutex);
    auto found = all.loaded.find(path);
    if (found == all.loaded.end()) {
        // A missing or malformed table is kept too, as a null value, so the disk is not tried
        // again until reload().
        found = all.loaded.emplace(path, readTable(path)).first;
    }
    const Json::Value& texts = found->second;
    if (texts.isObject() && texts.isMember(key) && texts[key].isString()) {
        return texts[key].asString();
    }
    return key;
}

void Localization::setLanguage(const std::string& language)
{
    Tables& all = tables();
    std::lock_guard lock(all.mutex);
    all.language = language;
}

std::string Localization::language()
{
    {
        Tables& all = tables();
        std::lock_guard lock(all.mutex);
        if (!all.language.empty()) {
            return all.language;
        }
    }
    // Read at each call while no language is set; an empty variable counts as unset.
    if (const char* language = std::getenv("ZUL_LANGUAGE"); language != nullptr && *language != '\0') {
        return language;
    }
    return "en";
}

std::filesystem::path Localization::tablePath(const std::string& table)
{
    return AppFolders::resources() / (language() + ".lproj") / (table + ".json");
}

void Localization::reload()
{
    Tables& all = tables();
    std::lock_guard lock(all.mutex);
    all.loaded.clear();
}

}  // namespace oskit
