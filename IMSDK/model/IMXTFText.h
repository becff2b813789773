#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/IMXTFItem.h"
#include "IMSDK/model/XJRecordField.h"

// A run of plain text.
class IMXTFText : public IMXTFItem {
public:
    // Keeps the text as given.
    static std::shared_ptr<IMXTFText> init(std::optional<std::string> content);

    std::string toXTFXml() const override;

    XJ_TEXT(content, setContent)
};
