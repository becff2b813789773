#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/IMXTFItem.h"
#include "IMSDK/model/XJRecordField.h"

// An image reference; the reader recognises no image element, so only writers make these.
class IMXTFImage : public IMXTFItem {
public:
    static std::shared_ptr<IMXTFImage> initWithType_andGuid(int64_t type,
                                                            std::optional<std::string> fileGuid);

    std::string toXTFXml() const override;

    XJ_FIELD(int64_t, mType, setMType)
    XJ_TEXT(mFileGUID, setMFileGUID)
};
