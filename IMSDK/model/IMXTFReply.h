#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/IMXTFItem.h"
#include "IMSDK/model/XJRecordField.h"

// A quoted message: its id and its sender's name.
class IMXTFReply : public IMXTFItem {
public:
    // Also sets the content to the id and the name joined by ";".
    static std::shared_ptr<IMXTFReply> initWithMsgID_userName(std::optional<std::string> msgID,
                                                              std::optional<std::string> userName);

    std::string toXTFXml() const override;

    XJ_TEXT(content, setContent)
    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(userName, setUserName)
};
