/*
 * Keeps settings in one JSON object that is read from the file on construction, changed in memory
 * and written back by synchronize(). The typed getters all go through objectForKey and the typed
 * setters through setObject, which take the store's mutex. A file that does not hold a JSON object
 * leaves the store empty, and synchronize() must then copy that file aside before it writes over
 * it. The shared standard store has a mutex of its own.
 */
#include "oskit/foundation/UserDefaults.h"

#include <json/reader.h>
#include <json/writer.h>

#include <sstream>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/DamagedFile.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/NumberText.h"

namespace oskit {

namespace {

struct StandardDefaults {
    std::mutex mutex;
    std::shared_ptr<UserDefaults> defaults;
};

// Allocated once and not destroyed, so it can still be used while other static objects are torn
// down at exit.
StandardDefaults& standardDefaults()
{
    static StandardDefaults* const standard = new StandardDefaults;
    return *standard;
}

// The settings in the file; none when it holds something else. A missing file holds none.
std::optional<Json::Value> readStore(const std::filesystem::path& file)
{
    std::optional<std::string> text = FileManager::readFile(file);
    if (!text) {
        return Json::Value(Json::objectValue);
    }
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value values;
    std::string errors;
    if (!reader->parse(text->data(), text->data() + text->size(), &values, &errors) || !values.isObject()) {
        ConsoleLog::write("user defaults: ignoring damaged file " + file.string());
        return std::nullopt;
    }
    return values;
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::standard()
{
    StandardDefaults& standard = standardDefaults();
    std::lock_guard lock(standard.mutex);
    // Made under the lock, so that callers racing for the first use get the same store. After
    // setStandard(nullptr) the next call reads the file anew.
    if (!standard.defaults) {
        standard.defaults = std::make_shared<UserDefaults>(AppFolders::preferences() / "standard.json");
    }
    return standard.defaults;
}

void UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults)
{
    StandardDefaults& standard = standardDefaults();
    std::lock_guard lock(standard.mutex);
    // Whoever already holds the former store keeps it alive and goes on using it.
    standard.defaults = std::move(defaults);
}

std::shared_ptr<UserDefaults> UserDefaults::inMemory()
{
    return std::make_shared<UserDefaults>(std::nullopt);
}

UserDefaults::UserDefaults(std::optional<std::filesystem::path> file) : file_(std::move(file))
{
    if (file_) {
        std::optional<Json::Value> read = readStore(*file_);
        // Two flags, because they end differently: damaged_ stays true for the life of the store,
        // while toKeepAside_ is cleared once the copy is made or the file is gone.
        damaged_ = !read;
        toKeepAside_ = damaged_;
        values_ = read.value_or(Json::Value(Json::objectValue));
    }
}

bool UserDefaults::isDamaged() const
{
    std::lock_guard lock(mutex_);
    return damaged_;
}

std::optional<std::filesystem::path> UserDefaults::damagedCopy() const
{
    std::lock_guard lock(mutex_);
    return damagedCopy_;
}

// Called with the mutex held. A copy, never a move: the file stays where it is until the write
// that replaces it has succeeded.
bool UserDefaults::keepDamagedFileAside()
{
    if (!std::filesystem::exists(*file_)) {
        toKeepAside_ = false;  // gone meanwhile: nothing left to keep
        return true;
    }
    damagedCopy_ = DamagedFile::keepCopy(*file_);
    // toKeepAside_ stays set on failure, so the next synchronize() tries again.
    if (!damagedCopy_) {
        ConsoleLog::write("user defaults: cannot keep damaged file " + file_->string());
        return false;
    }
    ConsoleLog::write("user defaults: damaged file " + file_->string() + " kept as " + damagedCopy_->string());
    toKeepAside_ = false;
    return true;
}

std::optional<Json::Value> UserDefaults::objectForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    // A null read from the file is a member and comes back as a null value, not as absent.
    if (!values_.isMember(key)) {
        return std::nullopt;
    }
    // Returns a copy, which stays usable after the mutex is released.
    return values_[key];
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    std::optional<Json::Value> value = objectForKey(key);
    if (!value || !(value->isString() || value->isNumeric()) || value->isBool()) {
        return std::nullopt;
    }
    return value->asString();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const
{
    std::optional<Json::Value> value = objectForKey(key);
    if (!value) {
        return 0;
    }
    if (value->isString()) {
        return NumberText::longLongValue(value->asString());
    }
    if (value->isBool()) {
        return value->asBool() ? 1 : 0;
    }
    // Reals are taken out first, because isInt64() also accepts a real that holds a whole number.
    if (value->type() == Json::realValue) {
        return NumberText::longLongOfReal(value->asDouble());
    }
    if (value->isInt64()) {
        return value->asInt64();
    }
    // An unsigned number beyond the range keeps its bits, as the platform reads one.
    if (value->isUInt64()) {
        // So 18446744073709551615 reads as -1.
        return static_cast<std::int64_t>(value->asUInt64());
    }
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    std::optional<Json::Value> value = objectForKey(key);
    if (!value) {
        return 0.0;
    }
    if (value->isString()) {
        return NumberText::doubleValue(value->asString());
    }
    if (value->isNumeric() || value->isBool()) {
        // A flag gives 1.0 or 0.0. Lists and dictionaries must not get here, as asDouble() throws
        // for them.
        return value->asDouble();
    }
    return 0.0;
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    std::optional<Json::Value> value = objectForKey(key);
    if (!value) {
        return false;
    }
    if (value->isString()) {
        return NumberText::boolValue(value->asString());
    }
    if (value->isBool()) {
        return value->asBool();
    }
    if (value->isNumeric()) {
        // Compared as a double, so that 0.5 counts as true; cut to an integer it would be false.
        return value->asDouble() != 0.0;
    }
    return false;
}

std::optional<Json::Value> UserDefaults::arrayForKey(const std::string& key) const
{
    std::optional<Json::Value> value = objectForKey(key);
    // An empty list is still a list and comes back present.
    return value && value->isArray() ? value : std::nullopt;
}

std::optional<Json::Value> UserDefaults::dictionaryForKey(const std::string& key) const
{
    std::optional<Json::Value> value = objectForKey(key);
    return value && value->isObject() ? value : std::nullopt;
}

void UserDefaults::setObject(const std::string& key, const Json::Value& value)
{
    std::lock_guard lock(mutex_);
    if (value.isNull()) {
        // Removed rather than stored as null, so that the key reads as absent afterwards.
        values_.removeMember(key);
    } else {
        values_[key] = value;
    }
}

void UserDefaults::setString(const std::string& key, const std::string& value)
{
    // The mutex is not recursive and setObject locks it, so these setters must not lock it
    // themselves.
    setObject(key, Json::Value(value));
}

void UserDefaults::setInteger(const std::string& key, std::int64_t value)
{
    // The cast picks one constructor of Json::Value; std::int64_t may be a type for which the
    // choice is ambiguous.
    setObject(key, Json::Value(static_cast<Json::Int64>(value)));
}

void UserDefaults::setDouble(const std::string& key, double value)
{
    setObject(key, Json::Value(value));
}

void UserDefaults::setBool(const std::string& key, bool value)
{
    setObject(key, Json::Value(value));
}

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(mutex_);
    values_.removeMember(key);
}

Json::Value UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(mutex_);
    return values_;
}

bool UserDefaults::synchronize()
{
    if (!file_) {
        return true;
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    std::string text;
    {
        std::lock_guard lock(mutex_);
        // Comes before any write: if the copy fails, the damaged file is left untouched and the
        // changes stay in memory.
        if (toKeepAside_ && !keepDamagedFileAside()) {
            return false;
        }
        // The text is made under the mutex but written after its release, so getters and setters
        // do not wait for the disk. A change made during the write goes out with the next call.
        text = Json::writeString(builder, values_);
    }
    // The folder comes first, as it may not exist yet; if it cannot be made, no write is tried.
    return FileManager::createFolder(file_->parent_path()) && FileManager::writeAtomically(*file_, text);
}

}  // namespace oskit
