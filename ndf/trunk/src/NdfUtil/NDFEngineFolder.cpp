/*
 * Holds the process-wide engine folder and builds engine paths from it.
 */
#include "ndf/trunk/src/NdfUtil/NDFEngineFolder.h"

#include <cstring>

#include "ndf/trunk/src/Util/NDFFileUtil.h"

namespace {
std::string s_engineFolder;
}  // namespace

bool SetNDFEngineFolder(const char* folder)
{
    if (!folder || !*folder) {
        s_engineFolder.clear();
        return true;
    }
    // A refused relative folder leaves the earlier setting in place.
    if (folder[0] != '/') return false;
    s_engineFolder = folder;
    return true;
}

const std::string& GetNDFEngineFolder() { return s_engineFolder; }

std::string NDFEnginePath(const char* fileName)
{
    // A name containing a slash is refused, so it cannot lead out of the folder.
    if (s_engineFolder.empty() || !fileName || !*fileName || std::strchr(fileName, '/')) return {};
    return NDFJoinPath(s_engineFolder.c_str(), fileName);
}
