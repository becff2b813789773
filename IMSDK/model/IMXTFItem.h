#pragma once

#include <string>

#include "IMSDK/model/IMXTFListEntry.h"

// Abstract base of the XTF content items.
class IMXTFItem : public IMXTFListEntry {
public:
    // The item's XML form; every item class overrides it.
    virtual std::string toXTFXml() const;
};
