#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where a download lands. Its bytes go into a temporary beside the wanted place, named after the
// attachment, and get a real name only once whole and checked: a failed or killed download never
// leaves a cut-short file under a real name, and the next try of the same attachment starts
// afresh over what a killed one left. The real name is never one that something already holds:
// the wanted one when free, else the next free "name(n)".
class XJDownloadTarget {
public:
    // The archive of a folder is asked for under the folder's name with this appended.
    static std::string FOLDER_ARCHIVE_SUFFIX() { return ".temp"; }

    XJDownloadTarget(std::string wantedPath, const std::string& attachID, bool isFolder);

    // Whether a name in a download folder is one a download under way writes into: no file of the
    // user's until it gets its own name.
    static bool isTemporaryName(std::string_view name);

    // A download that ends without settling or discarding (an exception) leaves nothing either.
    ~XJDownloadTarget();
    XJDownloadTarget(const XJDownloadTarget&) = delete;
    XJDownloadTarget& operator=(const XJDownloadTarget&) = delete;

    // Removes what an earlier try of the attachment left and creates the temporary, empty.
    bool startTemporary();
    const std::string& temporaryPath() const { return temporary_; }

    // Gives the whole, checked temporary its place: a file its name, a folder's archive a folder
    // of its own unpacked from it, each flushed to the disk before it is named and its name
    // after. Answers where it now lies; none when that failed, and then nothing of the download
    // is left.
    std::optional<std::string> settle();

    // Removes what the download wrote. Once the outcome is reported the attachment may be asked
    // for again at once, so nothing is removed after this or settle.
    void discard();

private:
    std::optional<std::string> settleFile();
    std::optional<std::string> settleFolder();
    // Moves the item to the wanted name or the next free one, never over anything.
    static std::optional<std::string> moveToFreeName(const std::string& from, const std::string& wanted);
    std::string folderPath() const;
    void removeTemporaries() const;

    std::string wanted_;
    std::string temporary_;
    std::string unpacking_;
    bool isFolder_;
    bool ended_ = false;
};
