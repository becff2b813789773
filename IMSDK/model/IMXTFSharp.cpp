/*
 * Stores a topic with its XML references decoded and encodes it again on writing, so memory holds
 * readable text.
 */
#include "IMSDK/model/IMXTFSharp.h"

#include "IMSDK/utilites/XJUtil.h"

std::shared_ptr<IMXTFSharp> IMXTFSharp::init(const std::optional<std::string>& content)
{
    auto item = std::make_shared<IMXTFSharp>();
    item->setContent(XJUtil::DecodeXmlString(content));
    return item;
}

std::string IMXTFSharp::toXTFXml() const
{
    return "<sharp>" + XJUtil::EncodeXmlString(content()) + "</sharp>";
}
