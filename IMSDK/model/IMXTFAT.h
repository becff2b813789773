#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/IMXTFItem.h"
#include "IMSDK/model/XJRecordField.h"

// An @-mention.
class IMXTFAT : public IMXTFItem {
public:
    // Keeps the text with its XML references decoded once more (the content format's rule).
    static std::shared_ptr<IMXTFAT> init(const std::optional<std::string>& content);

    std::string toXTFXml() const override;

    XJ_TEXT(content, setContent)
};
