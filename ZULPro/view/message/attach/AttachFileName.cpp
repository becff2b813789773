/*
 * Builds local file names out of received names and file records. baseName is the common step: it
 * decodes, cuts at the last separator and passes the rest through FileManager::plainName. The
 * extension, the web copy's name and the protected copy's name are all worked out from its result,
 * and the two copy names fall back to a fixed name when it is absent.
 */
#include "ZULPro/view/message/attach/AttachFileName.h"

#include "ZULPro/view/message/attach/FileInfoModel.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Sha256.h"

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr const char* kFallbackName = "download";

}  // namespace

std::string AttachFileName::percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is copied as it stands, so "50%" and "%zz" come
        // through unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For "%2F", 2 * 16 + 15 gives 47, the slash. The result is not scanned again, so
                // "%252F" becomes "%2F".
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::optional<std::string> AttachFileName::baseName(std::string_view name)
{
    // Decoding must come before the cut, or the separator hidden in "a%2Fb.pdf" would survive it.
    const std::string decoded = percentDecoded(name);
    const std::size_t slash = decoded.find_last_of("/\\");
    std::string base = slash == std::string::npos ? decoded : decoded.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") return std::nullopt;
    return oskit::FileManager::plainName(base);
}

std::string AttachFileName::extensionOf(std::string_view name)
{
    const std::string base = baseName(name).value_or("");
    const std::size_t dot = base.find_last_of('.');
    // A leading dot starts a name, not an extension: ".profile" has none, while "a.tar.gz" gives
    // "gz".
    return dot == std::string::npos || dot == 0 ? std::string() : base.substr(dot + 1);
}

std::string AttachFileName::webCopyName(const FileInfoModel& fileInfo)
{
    const std::string base = baseName(fileInfo.fileName).value_or(kFallbackName);
    // Changing the hashed field or the length of 12 would give copies already stored a different
    // name.
    const std::string key = oskit::HexText::lowercase(oskit::Sha256::digest(fileInfo.filePath)).substr(0, 12);
    const std::size_t dot = base.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return base + "_" + key;
    return base.substr(0, dot) + "_" + key + base.substr(dot);
}

std::string AttachFileName::protectedCopyName(std::string_view attachID, std::string_view attachName)
{
    const std::string id = oskit::FileManager::plainName(attachID);
    return (id.empty() ? std::string("0") : id) + "_" + baseName(attachName).value_or(kFallbackName) + "crypt";
}
