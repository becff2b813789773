#include "oskit/security/Keychain.h"

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/JsonText.h"

#include <sys/stat.h>

#include <mutex>

namespace oskit {

namespace {

std::mutex& storeMutex()
{
    static std::mutex mutex;
    return mutex;
}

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

}  // namespace

std::filesystem::path Keychain::storePath()
{
    return AppFolders::library() / "Keychains" / "keychain.json";
}

std::optional<std::string> Keychain::passwordForService_account(const std::string& service, const std::string& account)
{
    std::lock_guard lock(storeMutex());
    const Json::Value items = readStore();
    const Json::Value& value = items[service][account];
    if (!value.isString()) return std::nullopt;
    return value.asString();
}

bool Keychain::setPassword_forService_account(const std::string& password, const std::string& service,
                                              const std::string& account)
{
    std::lock_guard lock(storeMutex());
    Json::Value items = readStore();
    items[service][account] = password;
    return writeStore(items);
}

bool Keychain::deletePasswordForService_account(const std::string& service, const std::string& account)
{
    std::lock_guard lock(storeMutex());
    Json::Value items = readStore();
    if (!items.isMember(service) || !items[service].isMember(account)) return true;
    items[service].removeMember(account);
    if (items[service].empty()) items.removeMember(service);
    return writeStore(items);
}

}  // namespace oskit
