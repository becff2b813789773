#include "IMSDK/model/XJLoginInfo.h"

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"

namespace {

std::string createdFolder(const std::string& path)
{
    if (!oskit::FileManager::createFolder(path))
        oskit::ConsoleLog::write("Fatal error: unable to create directory " + path);
    return path;
}

} // namespace

std::string XJLoginInfo::downloadPath() const
{
    return userFolder("Downloads");
}

std::string XJLoginInfo::uploadPath() const
{
    return userFolder("Uploads");
}

// The user name comes from the server's login reply: it may name one folder, never a way out
// of the documents folder.
std::string XJLoginInfo::userFolder(const std::string& folderKey) const
{
    return createdFolder(oskit::AppFolders::documents().string() + "/" +
                         oskit::FileManager::plainName(userName().value_or("")) + "/" +
                         oskit::Localization::localizedString(folderKey));
}
