// Files and folders under the Documents folder.
#include <set>

#include "IMSDK/utilites/XJUtil.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/ui/UIScreen.h"

namespace {

using oskit::AppFolders;
using oskit::FileManager;

// Extensions whose file type is a kind of picture.
const std::set<std::string>& imageExtensions()
{
    // The entries are lower case without the dot, because imageFile lowers the extension before it
    // looks here; an entry with a capital would never be found.
    static const std::set<std::string> extensions = {
        "png", "jpg",  "jpeg", "jpe", "jfif", "gif", "bmp", "dib",  "tif", "tiff", "ico", "icns", "heic", "heif",
        "webp", "svg", "psd",  "tga", "jp2",  "exr", "pbm", "pgm",  "ppm", "xbm",  "pct", "pict", "dng",  "cr2",
        "nef", "arw", "raf",  "orf", "rw2",  "srw",
    };
    return extensions;
}

// A name from a caller (often a file or group name from a peer) as one entry of its folder.
std::string entry(const std::string& name)
{
    return FileManager::plainName(name);
}

// Creates the folder as a side effect, so a file can be written under the returned path without
// another step.
std::string folderInDocuments(const std::string& folder)
{
    const auto path = AppFolders::documents() / entry(folder);
    FileManager::createFolder(path);
    return path.string();
}

}  // namespace

std::string ZODUtility::getFileMD5AtPath(const std::string& path)
{
    return XJUtil::getFileMD5AtPath(path);
}

// The text after the last dot decides, in any case: "trip.day1.PNG" gives "png" and counts as a
// picture. A name without a dot or ending in one does not, and the contents are never read.
bool ZODUtility::imageFile(const std::string& fileName)
{
    const auto dot = fileName.rfind('.');
    if (fileName.empty() || dot == std::string::npos) return false;
    return imageExtensions().count(oskit::TextCase::asciiLowercase(fileName.substr(dot + 1))) > 0;
}

bool ZODUtility::isFileExistWithPath(const std::string& path)
{
    return FileManager::exists(path);
}

// Asking for a path already creates its folder, but the file itself is neither created nor checked
// for.
std::string ZODUtility::retrievePathWithFolderName_andFileName(const std::string& folder, const std::string& fileName)
{
    return folderInDocuments(folder) + "/" + entry(fileName);
}

// The group's folder is the outer one: folder "Picture", file "a.png" and group "7" give
// 7/Picture/a.png under Documents. Each of the three names goes through entry on its own, so the
// separators between them are the ones put in here.
std::string ZODUtility::retrievePathWithFolderName_andFileName_andGroupID(const std::string& folder,
                                                                          const std::string& fileName,
                                                                          const std::string& groupID)
{
    const auto path = AppFolders::documents() / entry(groupID) / entry(folder);
    FileManager::createFolder(path);
    return path.string() + "/" + entry(fileName);
}

// Builds the place of a group's picture from the last component of the path alone; the directories
// before it are dropped. "/tmp/cat.jpg" with the prefix "small_" and group "7" becomes
// 7/Picture/small_cat.jpg under Documents, and the folder exists afterwards.
std::string ZODUtility::getPath_andType_andGroupID(const std::string& path, const std::string& typePrefix,
                                                   const std::string& groupID)
{
    const auto slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::vector<std::string> parts = oskit::TextPieces::split(last, ".");
    const std::string extension = parts.size() > 1 ? parts[1] : "";
    return retrievePathWithFolderName_andFileName_andGroupID("Picture", typePrefix + parts[0] + "." + extension,
                                                             groupID);
}

// Empties the folder but keeps it. Unlike the path methods above it creates nothing: a name that
// gives no path, or one that is no folder, ends the call without effect.
void ZODUtility::deleteAllFileInFolder(const std::string& folder)
{
    const auto path = FileManager::childPath(AppFolders::documents(), folder);
    if (!path || !FileManager::isFolder(*path)) return;
    for (const std::string& name : FileManager::contentsOfFolder(*path)) FileManager::removeItem(*path / name);
}

// The file holds JSON text whatever its name says, and readDicFromPlist reads the same form back.
// Anything but an object is refused before the write, so an existing file then stays as it was.
bool ZODUtility::writeDicToPlist_fileName(const Json::Value& dictionary, const std::string& fileName)
{
    const auto path = FileManager::childPath(AppFolders::documents(), fileName);
    if (!path || !dictionary.isObject()) return false;
    return FileManager::writeAtomically(*path, oskit::JsonText::write(dictionary));
}

// Absent when the name gives no path, the file cannot be read, its text does not parse or the
// parsed value is no object. Callers cannot tell these cases apart, but they can use a result as a
// dictionary without a further check.
std::optional<Json::Value> ZODUtility::readDicFromPlist(const std::string& fileName)
{
    const auto path = FileManager::childPath(AppFolders::documents(), fileName);
    if (!path) return std::nullopt;
    const auto bytes = FileManager::readFile(*path);
    if (!bytes) return std::nullopt;
    auto dictionary = oskit::JsonText::parse(*bytes);
    if (!dictionary || !dictionary->isObject()) return std::nullopt;
    return dictionary;
}

void ZODUtility::deletePlist(const std::string& fileName)
{
    if (const auto path = FileManager::childPath(AppFolders::documents(), fileName)) FileManager::removeItem(*path);
}

bool ZODUtility::isiphone5()
{
    // The bounds are in points, so they are multiplied by the scale: 320 by 568 at scale 2 gives
    // 640 by 1136. Width and height are compared in this order, so bounds with the sides swapped
    // do not match.
    const auto& screen = oskit::ui::UIScreen::mainScreen();
    const auto size = screen.bounds().size;
    return size.width * screen.scale() == 640 && size.height * screen.scale() == 1136;
}
