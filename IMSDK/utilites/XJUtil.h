#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Stateless helpers of the messaging layer: ids, file digests, download names, XML escaping of
// content texts, and command names for log lines. Safe from any thread.
class XJUtil {
public:
    static std::string TAG() { return "XJUtil"; }

    // A random (version 4) UUID, 36 upper-case characters in groups of 8-4-4-4-12.
    static std::string newGuid();

    // Lower-case MD5 of the file, read in 8192-byte pieces; "ERROR GETTING FILE MD5" when it
    // cannot be read.
    static std::string getFileMD5AtPath(const std::string& path);
    // Upper-case MD5 of the file; absent when it cannot be read.
    static std::optional<std::string> getFileMd5(const std::string& path);

    // Writes atomically; false when the file could not be written.
    static bool saveFile_atPath(const std::string& data, const std::string& path);

    // Where a download of the given MD5 is to be stored: the wanted path when it is free or a
    // file there already holds that content; otherwise (a folder there too) the first free
    // "name(n).ext" beside it.
    static std::string autoRename_andMd5(const std::string& wantedPath, const std::string& md5);
    // The path itself when nothing holds it, else the first "name(n).ext" beside it that is free.
    static std::string firstFreeName(const std::string& wantedPath);

    // The five XML references, "&" first; an absent text gives the empty text.
    static std::string EncodeXmlString(const std::optional<std::string>& text);
    // The reverse, "&amp;" first, so a twice-escaped reference comes out fully unescaped.
    static std::string DecodeXmlString(const std::optional<std::string>& text);

    // The command's name in XJStringTable, or "UNKNOWN".
    static std::string getCmdName(int16_t code);
};
