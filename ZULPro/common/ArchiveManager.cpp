/*
 * Builds the paths of the signed-in account's folders and keeps the user's preferences in a JSON
 * file there. The paths are worked out from the current login at each call, so the same call leads
 * to another folder after a different user signs in. Backup and restore go through the shared
 * UserConfig.
 */
#include "ZULPro/common/ArchiveManager.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UserConfig.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/JsonText.h"

std::shared_ptr<ArchiveManager> ArchiveManager::sharedManager()
{
    static const std::shared_ptr<ArchiveManager> instance = std::make_shared<ArchiveManager>();
    return instance;
}

std::string ArchiveManager::absoluteDocumentPath() const
{
    return oskit::AppFolders::documents().string();
}

std::string ArchiveManager::absoluteDataPathForAccount(const std::string& name) const
{
    return absoluteDocumentPath() + "/" + oskit::FileManager::plainName(name);
}

// The user name comes from the server's login reply; before the first login there is none.
std::string ArchiveManager::absoluteDataPath() const
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // No login and a login without a user name are treated alike: both pass on an empty name.
    return absoluteDataPathForAccount(info ? info->userName().value_or("") : "");
}

std::string ArchiveManager::accountFolder(const char* name) const
{
    return absoluteDataPath() + "/" + name;
}

std::string ArchiveManager::absoluteDocPath() const
{
    return accountFolder(uploadsFolder);
}

std::string ArchiveManager::absoluteFilePath() const
{
    return accountFolder(downloadsFolder);
}

std::string ArchiveManager::absoluteFileCryptPath() const
{
    const std::string path = accountFolder(cryptFolder);
    // Of the folder getters, this one alone creates its folder. The path is returned even if that
    // fails.
    makeSurePathExists(path);
    return path;
}

bool ArchiveManager::makeSurePathExists(const std::string& path) const
{
    return oskit::FileManager::createFolder(path);
}

bool ArchiveManager::backupUserConfig() const
{
    return oskit::FileManager::writeAtomically(accountFolder(userConfigFile),
                                               oskit::JsonText::write(UserConfig::sharedInstance()->encode()));
}

bool ArchiveManager::restoreUserConfig() const
{
    const auto bytes = oskit::FileManager::readFile(accountFolder(userConfigFile));
    if (!bytes) return false;
    const auto archive = oskit::JsonText::parse(*bytes);
    if (!archive || !archive->isObject()) return false;
    // Decoded into an object of its own and then copied over, so whoever holds the shared instance
    // sees the new values. A preference added to UserConfig needs a line here to be restored.
    const UserConfig restored = UserConfig::decode(*archive);
    const auto shared = UserConfig::sharedInstance();
    shared->setBeepOnNewMsg(restored.beepOnNewMsg());
    shared->setVibrateOnNewMsg(restored.vibrateOnNewMsg());
    shared->setEarphoneMode(restored.earphoneMode());
    shared->setChatFont(restored.chatFont());
    return true;
}
