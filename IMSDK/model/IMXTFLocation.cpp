#include "IMSDK/model/IMXTFLocation.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "IMSDK/utilites/XJUtil.h"

namespace {

// Six digits after the point (about a tenth of a metre), whatever the process locale. The
// buffer holds the widest double a peer can send: sign, 309 digits, point and decimals.
std::string sixDecimals(double value)
{
    char buffer[1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + 6 + 8];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.000000");
}

std::string coordinates(double latitude, double longitude)
{
    return sixDecimals(latitude) + ";" + sixDecimals(longitude) + ";";
}

} // namespace

std::shared_ptr<IMXTFLocation>
IMXTFLocation::initWithLatitude_andLongitude_andLocationInfo_andLocationName(
    double latitude, double longitude, std::optional<std::string> address,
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
