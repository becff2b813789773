#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/IMXTFItem.h"
#include "IMSDK/model/XJRecordField.h"

// A place: coordinates in degrees, the formatted address and the place name.
class IMXTFLocation : public IMXTFItem {
public:
    // Also sets the content to latitude, longitude, address and name joined by ";".
    static std::shared_ptr<IMXTFLocation> initWithLatitude_andLongitude_andLocationInfo_andLocationName(
        float latitude, float longitude, std::optional<std::string> address,
        std::optional<std::string> name);

    std::string toXTFXml() const override;

    XJ_FIELD(float, latitude, setLatitude)
    XJ_FIELD(float, longitude, setLongitude)
    XJ_TEXT(content, setContent)
    XJ_TEXT(formateAddress, setFormateAddress)
    XJ_TEXT(locName, setLocName)
};
