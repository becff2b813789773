#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJResponse.h"

// The envelope of the friend notices: the sub-type name and the received command, from which
// the friend manager builds the notice parser that the sub-type names.
class XJResponseNTF : public ABSResponse {
public:
    // Reads the envelope and keeps the received command.
    static std::shared_ptr<XJResponseNTF> initWithResponse(const std::shared_ptr<XJResponse>& response);

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(notifyName, setNotifyName)
    XJ_FIELD(std::shared_ptr<XJResponse>, resData, setResData)

};
