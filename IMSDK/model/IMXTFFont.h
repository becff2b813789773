#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/IMXTFItem.h"
#include "IMSDK/model/XJRecordField.h"

// A font description. The format has no font element, so writing one fails.
class IMXTFFont : public IMXTFItem {
public:
    static std::shared_ptr<IMXTFFont> init();
    static std::shared_ptr<IMXTFFont> initWithName_andSize_andColor_andFlag(
        std::optional<std::string> name, int64_t size, int64_t color, int64_t flags);

    std::string toXTFXml() const override;

    XJ_TEXT(mFontName, setMFontName)
    XJ_FIELD(int64_t, mFontColor, setMFontColor)
    XJ_FIELD(int64_t, mFontSize, setMFontSize)
    XJ_FIELD(int64_t, mFontFlags, setMFontFlags)
};
