/*
 * Works out where the app keeps its files. Two paths set by the program sit behind one mutex;
 * where one is empty the environment decides, then a default. Folders are put together anew on
 * each call, so a new root counts from the next call on, while paths handed out earlier keep the
 * old one.
 */
#include "oskit/foundation/AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "oskit/foundation/FileManager.h"

namespace oskit {

namespace {

struct Settings {
    std::mutex mutex;
    AppFolders::Path root;
    AppFolders::Path resources;
};

Settings& settings()
{
    // Never deleted, so folders can still be asked for while static objects are destroyed at exit.
    static Settings* const folders = new Settings;
    return *folders;
}

AppFolders::Path userHome()
{
    // An empty HOME counts as unset; the user database is asked next.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        return user->pw_dir;
    }
    return "/tmp";
}

}  // namespace

void AppFolders::setRoot(const Path& root)
{
    std::lock_guard lock(settings().mutex);
    settings().root = root;
}

void AppFolders::setResourcesFolder(const Path& folder)
{
    std::lock_guard lock(settings().mutex);
    settings().resources = folder;
}

AppFolders::Path AppFolders::home()
{
    {
        // The path is copied out under the lock, which ends with this block, before the
        // environment is read.
        std::lock_guard lock(settings().mutex);
        if (!settings().root.empty()) {
            return settings().root;
        }
    }
    if (const char* root = std::getenv("ZUL_HOME"); root != nullptr && *root != '\0') {
        return root;
    }
    return userHome() / ".zulpro";
}

AppFolders::Path AppFolders::documents()
{
    return home() / "Documents";
}

AppFolders::Path AppFolders::library()
{
    return home() / "Library";
}

AppFolders::Path AppFolders::caches()
{
    return library() / "Caches";
}

AppFolders::Path AppFolders::preferences()
{
    return library() / "Preferences";
}

AppFolders::Path AppFolders::tmp()
{
    return home() / "tmp";
}

AppFolders::Path AppFolders::resources()
{
    {
        std::lock_guard lock(settings().mutex);
        if (!settings().resources.empty()) {
            return settings().resources;
        }
    }
    if (const char* folder = std::getenv("ZUL_RESOURCES"); folder != nullptr && *folder != '\0') {
        return folder;
    }
    return home() / "Bundle";
}

bool AppFolders::createStandardFolders()
{
    bool created = true;
    for (const Path& folder : {documents(), caches(), preferences(), tmp()}) {
        // The call stands before && so that one failure does not keep the remaining folders from
        // being tried.
        created = FileManager::createFolder(folder) && created;
    }
    return created;
}

}  // namespace oskit
