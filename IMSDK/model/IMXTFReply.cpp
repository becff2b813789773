/*
 * Holds a quoted message as separate fields and as raw joined content; the writer escapes the
 * fields and does not use the content.
 */
#include "IMSDK/model/IMXTFReply.h"

#include "IMSDK/utilites/XJUtil.h"

std::shared_ptr<IMXTFReply> IMXTFReply::initWithMsgID_userName(std::optional<std::string> msgID,
                                                               std::optional<std::string> userName)
{
    auto item = std::make_shared<IMXTFReply>();
    // The join comes first because the moves below give both arguments away.
    item->setContent(msgID.value_or("") + ";" + userName.value_or(""));
    item->setMsgID(std::move(msgID));
    item->setUserName(std::move(userName));
    return item;
}

std::string IMXTFReply::toXTFXml() const
{
    return "<original>" + XJUtil::EncodeXmlString(msgID()) + ";" +
           XJUtil::EncodeXmlString(userName()) + "</original>";
}
