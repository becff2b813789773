#pragma once

#include <cstdint>
#include <string>

#include "IMSDK/model/XJRecordField.h"

// One block of a file transfer: the file's guid, the block's offset in the file and its bytes.
class XJBlockData {
public:
    static std::string TAG() { return "XJBlockData"; }

    // Whether the block lies wholly inside a file of that many bytes. The offset comes from the
    // peer, so it is checked before anything is written at it.
    bool liesWithinFileOfSize(uint64_t fileSize) const {
        if (pos_ < 0 || static_cast<uint64_t>(pos_) > fileSize) {
            return false;
        }
        return blockData_.size() <= fileSize - static_cast<uint64_t>(pos_);
    }

    XJ_TEXT(fguid, setFguid)
    XJ_FIELD(int64_t, pos, setPos)
    XJ_FIELD(std::string, blockData, setBlockData)
};
