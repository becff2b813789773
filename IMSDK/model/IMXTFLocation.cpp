#include "IMSDK/model/IMXTFLocation.h"

#include <charconv>

#include "IMSDK/utilites/XJUtil.h"

namespace {

// Six digits after the point, whatever the process locale.
std::string sixDecimals(float value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string coordinates(float latitude, float longitude)
{
    return sixDecimals(latitude) + ";" + sixDecimals(longitude) + ";";
}

} // namespace

std::shared_ptr<IMXTFLocation>
IMXTFLocation::initWithLatitude_andLongitude_andLocationInfo_andLocationName(
    float latitude, float longitude, std::optional<std::string> address,
    std::optional<std::string> name)
{
    auto item = std::make_shared<IMXTFLocation>();
    item->setLatitude(latitude);
    item->setLongitude(longitude);
    item->setContent(coordinates(latitude, longitude) + address.value_or("") + ";" +
                     name.value_or(""));
    item->setFormateAddress(std::move(address));
    item->setLocName(std::move(name));
    return item;
}

std::string IMXTFLocation::toXTFXml() const
{
    return "<Location>" + coordinates(latitude(), longitude()) +
           XJUtil::EncodeXmlString(formateAddress()) + ";" + XJUtil::EncodeXmlString(locName()) +
           "</Location>";
}
