/*
 * Keeps passwords in one JSON file: an object of services, each an object of accounts. Reading,
 * setting and deleting hold the same mutex and load the whole file anew; a change writes the whole
 * file back, so nothing is cached between calls. The mutex orders the threads of this process
 * only.
 */
#include "oskit/security/Keychain.h"

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/JsonItem.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Logger.h"

#include <sys/stat.h>

#include <mutex>

namespace oskit {

namespace {

std::mutex& storeMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A missing file, text that does not parse and JSON that is no object all end as an empty object,
// so callers can look up names without checking first.
Json::Value readStore()
{
    auto text = FileManager::readFile(Keychain::storePath());
    if (!text) return Json::Value(Json::objectValue);
    auto items = JsonText::parse(*text);
    return items && items->isObject() ? *items : Json::Value(Json::objectValue);
}

bool writeStore(const Json::Value& items)
{
    const auto path = Keychain::storePath();
    const auto folder = path.parent_path();
    if (!FileManager::createFolder(folder)) return false;
    ::chmod(folder.c_str(), 0700);
    // Only the user reads it, from its first byte on.
    return FileManager::writeAtomically(path, JsonText::write(items), 0600);
}

// Whether the item read from the store had the shape of one; if not, the reason is logged and told.
bool wellShaped(const std::string& mismatch, std::string* error)
{
    if (mismatch.empty()) return true;
    const std::string reason = Keychain::storePath().string() + ": " + mismatch;
    OSKIT_LOG_WARN("keychain: %s", reason.c_str());
    if (error != nullptr) *error = reason;
    return false;
}

}  // namespace

std::filesystem::path Keychain::storePath()
{
    return AppFolders::library() / "Keychains" / "keychain.json";
}

std::optional<std::string> Keychain::passwordForService_account(const std::string& service, const std::string& account,
                                                                 std::string* error)
{
    std::lock_guard lock(storeMutex());
    const Json::Value items = readStore();
    std::string mismatch;
    auto password = JsonItem(items, mismatch)[service][account].text();
    if (!wellShaped(mismatch, error)) return std::nullopt;
    return password;
}

bool Keychain::setPassword_forService_account(const std::string& password, const std::string& service,
                                              const std::string& account, std::string* error)
{
    std::lock_guard lock(storeMutex());
    Json::Value items = readStore();
    // What stands under the service in another shape is kept, not written over.
    std::string mismatch;
    // A service that is not there yet leaves `mismatch` empty, so its first password can be set.
    JsonItem(items, mismatch)[service].object();
    if (!wellShaped(mismatch, error)) return false;
    // Indexing creates the service's entry when it is missing and replaces what stood under the
    // account.
    items[service][account] = password;
    return writeStore(items);
}

bool Keychain::deletePasswordForService_account(const std::string& service, const std::string& account)
{
    std::lock_guard lock(storeMutex());
    Json::Value items = readStore();
    const Json::Value* accounts = JsonItem(items)[service].object();
    // With nothing to remove the call succeeds without touching the file.
    if (accounts == nullptr || !accounts->isMember(account)) return true;
    items[service].removeMember(account);
    // A service without accounts goes too: deleting "a" from {"app": {"a": "x"}} leaves {}.
    if (items[service].empty()) items.removeMember(service);
    return writeStore(items);
}

}  // namespace oskit
