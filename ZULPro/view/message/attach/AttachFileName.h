#pragma once
// Names of the local copies of files: a name from a message, a web page or a group list is
// reduced to its base (percent escapes decoded first), so it never leads out of its folder, and
// copies of different files that share a name get names of their own.
#include <optional>
#include <string>
#include <string_view>

struct FileInfoModel;

class AttachFileName {
public:
    // The last step of the name, whichever separator it uses, after percent-decoding; absent
    // when nothing usable is left ("", ".", "..", a name ending in a separator).
    static std::optional<std::string> baseName(std::string_view name);
    // The text with every "%" and two hex digits turned into that byte.
    static std::string percentDecoded(std::string_view text);
    // The extension of the base name without its dot, as "pdf"; empty without one.
    static std::string extensionOf(std::string_view name);

    // The web copy of a file record: its base name with a key of its download address before
    // the extension ("report_3fa9c01b77e2.pdf"), so two web files of one name stay apart.
    static std::string webCopyName(const FileInfoModel& fileInfo);
    // The protected copy of an attachment: its id, then its base name, then "crypt".
    static std::string protectedCopyName(std::string_view attachID, std::string_view attachName);
};
