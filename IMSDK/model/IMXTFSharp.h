#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/IMXTFItem.h"
#include "IMSDK/model/XJRecordField.h"

// A #-topic.
class IMXTFSharp : public IMXTFItem {
public:
    // Keeps the text with its XML references decoded once more (the content format's rule).
    static std::shared_ptr<IMXTFSharp> init(const std::optional<std::string>& content);

    std::string toXTFXml() const override;

    XJ_TEXT(content, setContent)
};
