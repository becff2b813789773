#pragma once

#include <filesystem>

namespace oskit {

// The app's folders, all under one root: the root given by setRoot(), else the environment
// variable ZUL_HOME, else "$HOME/.zulpro". The bundle's resources (read-only data shipped with the
// app) come from setResourcesFolder(), else ZUL_RESOURCES, else "<root>/Bundle".
class AppFolders {
public:
    using Path = std::filesystem::path;

    static void setRoot(const Path& root);           // empty: back to the environment
    static void setResourcesFolder(const Path& folder);

    static Path home();
    static Path documents();     // <home>/Documents
    static Path library();       // <home>/Library
    static Path caches();        // <home>/Library/Caches
    static Path preferences();   // <home>/Library/Preferences
    static Path tmp();           // <home>/tmp
    static Path resources();

    // Creates home, Documents, Library/Caches, Library/Preferences and tmp; false when one fails.
    static bool createStandardFolders();
};

}  // namespace oskit
