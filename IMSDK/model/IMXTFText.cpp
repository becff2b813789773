/*
 * Keeps a text run exactly as given and escapes it only when writing it as XML.
 */
#include "IMSDK/model/IMXTFText.h"

#include "IMSDK/utilites/XJUtil.h"

std::shared_ptr<IMXTFText> IMXTFText::init(std::optional<std::string> content)
{
    auto item = std::make_shared<IMXTFText>();
    item->setContent(std::move(content));
    return item;
}

std::string IMXTFText::toXTFXml() const
{
    return "<Text>" + XJUtil::EncodeXmlString(content()) + "</Text>";
}
