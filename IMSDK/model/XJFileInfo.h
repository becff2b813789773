#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "IMSDK/model/XJRecordField.h"

// Facts about a file on the file server, as its information reply gives them, and the output of
// the download that fetches it: blocks are written at their offsets into the output path.
//
// Only bytes that reached the file count as written, and a byte written twice counts once, so a
// full disk or a server repeating a block never makes a short file look complete.
class XJFileInfo {
public:
    static std::string TAG() { return "XJFileInfo"; }

    static constexpr int64_t FILE_IS_UPLOADING() { return -2; }
    static constexpr int64_t FILE_NOT_EXIST() { return -1; }
    static constexpr int64_t FILE_EXIST() { return 0; }
    static constexpr int64_t FILE_IS_DOWNLOADING() { return 1; }
    static constexpr int64_t FILE_DOWNLOADED() { return 2; }

    // Remembers where the blocks go; creates nothing.
    void newOutPut(const std::string& path);
    // Writes the block at the offset, creating the file when missing. False, and nothing
    // counted, when the block does not lie wholly inside the file's size or the write fails.
    bool writeOutPut_offset(std::string_view data, uint64_t offset);
    // The same at the end of what the file holds.
    bool writeOutPut(std::string_view data);
    // Each write opens and releases its own handle: nothing to close.
    void closeOutPut() {}

    // Bytes written × 100 ÷ fsize; 100 for an empty file.
    double getPercent() const;
    // Every byte of the file has been written.
    bool isComplete() const { return writtenSize_ >= fsize_; }
    uint64_t writtenSize() const { return writtenSize_; }

    XJ_FIELD(int64_t, fstatus, setFstatus)
    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(fguid, setFguid)
    XJ_TEXT(fmd5, setFmd5)
    XJ_TEXT(fname, setFname)
    XJ_FIELD(uint64_t, fsize, setFsize)
    XJ_TEXT(fpath, setFpath)

private:
    void countWritten(uint64_t start, uint64_t end);

    std::string filePath_;
    std::map<uint64_t, uint64_t> writtenRanges_;  // start → end of each run of written bytes
    uint64_t writtenSize_ = 0;
};
