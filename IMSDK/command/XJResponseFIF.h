/*
 * Reads the named properties of a file query's reply into one XJFileInfo, which is set only after
 * the reply has passed its checks.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJFileInfo.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// What the file server knows of a stored file.
class XJResponseFIF : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseFIF"; }
    static std::string ferror() { return "ferror"; }
    static std::string fguid() { return "fguid"; }
    static std::string fmd5() { return "fmd5"; }
    static std::string fname() { return "fname"; }
    static std::string fsize() { return "fsize"; }


    // Not set after a failed reply, nor when the status says the file exists but its size is
    // missing or is not plain digits.
    XJ_FIELD(std::shared_ptr<XJFileInfo>, fileInfo, setFileInfo)

    void transResponse(const XJBaseCommand& response) override;
};
