/*
 * Makes a file item and writes it as a File element, with name, size, host and type as attributes
 * and the infos as its text. The host is kept as given, while all three texts are encoded on the
 * way out.
 */
#include "IMSDK/model/IMXTFFile.h"

#include "IMSDK/utilites/XJUtil.h"

std::shared_ptr<IMXTFFile> IMXTFFile::initWithName_andSize_andType_andInfo_andHost(
    const std::optional<std::string>& name, int64_t size, int64_t type,
    const std::optional<std::string>& infos, std::optional<std::string> host)
{
    auto item = std::make_shared<IMXTFFile>();
    item->setName(XJUtil::DecodeXmlString(name));
    item->setSize(size);
    item->setType(type);
    item->setFileInfos(XJUtil::DecodeXmlString(infos));
    item->setFsHost(std::move(host));
    return item;
}

std::string IMXTFFile::toXTFXml() const
{
    return "<File name=\"" + XJUtil::EncodeXmlString(name()) + "\" size=\"" +
           std::to_string(size()) + "\" fshost=\"" + XJUtil::EncodeXmlString(fsHost()) +
           "\" type=\"" + std::to_string(type()) + "\">" + XJUtil::EncodeXmlString(fileInfos()) +
           "</File>";
}
