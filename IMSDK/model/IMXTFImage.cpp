/*
 * Builds an image reference from a type number and a file GUID and writes it as one empty XML
 * element, with only the GUID escaped.
 */
#include "IMSDK/model/IMXTFImage.h"

#include "IMSDK/utilites/XJUtil.h"

std::shared_ptr<IMXTFImage> IMXTFImage::initWithType_andGuid(int64_t type,
                                                             std::optional<std::string> fileGuid)
{
    auto item = std::make_shared<IMXTFImage>();
    item->setMType(type);
    item->setMFileGUID(std::move(fileGuid));
    return item;
}

std::string IMXTFImage::toXTFXml() const
{
    return "<Image type=\"" + std::to_string(mType()) + "\" fguid=\"" +
           XJUtil::EncodeXmlString(mFileGUID()) + "\" />";
}
