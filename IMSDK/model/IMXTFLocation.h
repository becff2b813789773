#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/IMXTFItem.h"
#include "IMSDK/model/XJRecordField.h"

// A place: coordinates in degrees (doubles, so that a place keeps its metre), the formatted
// address and the place name.
class IMXTFLocation : public IMXTFItem {
public:
    // Also sets the content to latitude, longitude, address and name joined by ";".
    static std::shared_ptr<IMXTFLocation> initWithLatitude_andLongitude_andLocationInfo_andLocationName(
        double latitude, double longitude, std::optional<std::string> address,
        std::optional<std::string> name);

    std::string toXTFXml() const override;

    XJ_FIELD(double, latitude, setLatitude)
    XJ_FIELD(double, longitude, setLongitude)
    XJ_TEXT(content, setContent)
    XJ_TEXT(formateAddress, setFormateAddress)
    XJ_TEXT(locName, setLocName)
};
