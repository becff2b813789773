/*
 * Maps a file name to a MIME type through a fixed table keyed by extension.
 * AttachPreviewController uses the answer to choose between picture, text and web view for a file
 * on disk, so a new entry can change how such a file is shown.
 */
#include "ZULPro/view/message/attach/AttachMIMEType.h"

#include <map>

#include "ZULPro/view/message/attach/AttachFileName.h"
#include "oskit/foundation/TextCase.h"

std::string AttachMIMEType::forPathName(const std::string& name)
{
    // Built once, on the first call, and only read afterwards. Keys must be lower case without a
    // dot, since the lookup lowercases the extension.
    static const std::map<std::string, std::string> types = {
        {"pdf", "application/pdf"},
        {"txt", "text/plain"},
        {"html", "text/html"},
        {"htm", "text/html"},
        {"csv", "text/csv"},
        {"xml", "application/xml"},
        {"json", "application/json"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"ppt", "application/vnd.ms-powerpoint"},
        {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {"zip", "application/zip"},
        {"mp3", "audio/mpeg"},
        {"mp4", "video/mp4"},
        {"mov", "video/quicktime"},
    };
    // "Report.PDF" is looked up as "pdf"; a name without an extension gives an empty key, which
    // the table lacks.
    const auto found = types.find(oskit::TextCase::asciiLowercase(AttachFileName::extensionOf(name)));
    return found == types.end() ? "application/octet-stream" : found->second;
}
