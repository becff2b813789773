#include "IMSDK/model/XJLoginInfo.h"

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/FileManager.h"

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
// of the documents folder. The folder keeps its name in every language, so a change of language
// does not start an empty one beside the files already there.
std::string XJLoginInfo::userFolder(const std::string& folderName) const
{
    return createdFolder(oskit::AppFolders::documents().string() + "/" +
                         oskit::FileManager::plainName(userName().value_or("")) + "/" + folderName);
}
