#pragma once
// The per-account folders under Documents, named by the signed-in user's name: the account folder
// with "UserConfig.plist", "Uploads", "Downloads" and "Crypt". The folder names are fixed, whatever
// the language, so files stay where they were when the language changes.

#include <memory>
#include <string>

class ArchiveManager {
public:
    static std::shared_ptr<ArchiveManager> sharedManager();

    std::string absoluteDocumentPath() const;
    // "<Documents>/<name>"; the name is one folder, never a way out of Documents.
    std::string absoluteDataPathForAccount(const std::string& name) const;
    std::string absoluteDataPath() const;
    std::string absoluteDocPath() const;   // uploads
    std::string absoluteFilePath() const;  // downloads
    // Made to exist whenever it is asked for.
    std::string absoluteFileCryptPath() const;

    bool makeSurePathExists(const std::string& path) const;

    bool backupUserConfig() const;
    // False, leaving the preferences as they are, when there is no readable archive.
    bool restoreUserConfig() const;

    static constexpr const char* uploadsFolder = "Uploads";
    static constexpr const char* downloadsFolder = "Downloads";
    static constexpr const char* cryptFolder = "Crypt";
    static constexpr const char* userConfigFile = "UserConfig.plist";

private:
    std::string accountFolder(const char* name) const;
};
