/*
 * Makes font items from a name, size, colour and flags, kept as given without a range check;
 * init() supplies 宋体, 12, 0 and 1.
 */
#include "IMSDK/model/IMXTFFont.h"

#include "IMSDK/utilites/XJException.h"

std::shared_ptr<IMXTFFont> IMXTFFont::init()
{
    return initWithName_andSize_andColor_andFlag("宋体", 12, 0, 1);
}

std::shared_ptr<IMXTFFont> IMXTFFont::initWithName_andSize_andColor_andFlag(
    std::optional<std::string> name, int64_t size, int64_t color, int64_t flags)
{
    auto item = std::make_shared<IMXTFFont>();
    item->setMFontName(std::move(name));
    item->setMFontSize(size);
    item->setMFontColor(color);
    item->setMFontFlags(flags);
    return item;
}

std::string IMXTFFont::toXTFXml() const
{
    throw XJException("尚未实现");
}
