#pragma once

#include <cstdint>
#include <string>

#include "IMSDK/model/XJRecordField.h"

// Facts about a file on the file server, as its information reply gives them.
class XJFileInfo {
public:
    static std::string TAG() { return "XJFileInfo"; }

    static constexpr int64_t FILE_IS_UPLOADING() { return -2; }
    static constexpr int64_t FILE_NOT_EXIST() { return -1; }
    static constexpr int64_t FILE_EXIST() { return 0; }
    static constexpr int64_t FILE_IS_DOWNLOADING() { return 1; }
    static constexpr int64_t FILE_DOWNLOADED() { return 2; }

    XJ_FIELD(int64_t, fstatus, setFstatus)
    XJ_TEXT(fguid, setFguid)
    XJ_TEXT(fmd5, setFmd5)
    XJ_TEXT(fname, setFname)
    XJ_FIELD(uint64_t, fsize, setFsize)
};
