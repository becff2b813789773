#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// The server's start of an upload: the offset from which the client is to send.
class XJResponseFST : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseFST"; }
    static std::string FGUID() { return "fguid"; }
    static std::string FSIZE() { return "fpointer"; }


    // Whether the offset lies inside a file of that many bytes (its end included); the offset is
    // the server's word, so the uploader checks it before reading from it.
    bool pointLiesWithinFileOfSize(uint64_t fileSize) const {
        return point_ >= 0 && static_cast<uint64_t>(point_) <= fileSize;
    }

    XJ_TEXT(fguid, setFguid)
    XJ_FIELD(int64_t, point, setPoint)

    void transResponse(const XJBaseCommand& response) override;
};
