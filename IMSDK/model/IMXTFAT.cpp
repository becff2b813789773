/*
 * Makes an @-mention from text, decoding its XML references, and writes it back encoded inside an
 * at element.
 */
#include "IMSDK/model/IMXTFAT.h"

#include "IMSDK/utilites/XJUtil.h"

std::shared_ptr<IMXTFAT> IMXTFAT::init(const std::optional<std::string>& content)
{
    auto item = std::make_shared<IMXTFAT>();
    item->setContent(XJUtil::DecodeXmlString(content));
    return item;
}

std::string IMXTFAT::toXTFXml() const
{
    return "<at>" + XJUtil::EncodeXmlString(content()) + "</at>";
}
