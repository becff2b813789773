#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJBlockData.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// One block of a download. Its offset is the server's word: check it with
// XJBlockData::liesWithinFileOfSize before writing.
class XJResponseFDD : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseFDD"; }
    static std::string fguid() { return "fguid"; }
    static std::string fpointer() { return "fpointer"; }


    XJ_FIELD(std::shared_ptr<XJBlockData>, data, setData)

    void transResponse(const XJBaseCommand& response) override;
};
