#pragma once

#include <cstdint>
#include <memory>

#include "IMSDK/model/IMXTFItem.h"
#include "IMSDK/model/XJRecordField.h"

// One content item of a chat input bound to the span of the input text that shows it.
// Positions and lengths count UTF-16 units.
class XTFSet {
public:
    XJ_FIELD(std::shared_ptr<IMXTFItem>, mItem, setMItem)
    XJ_FIELD(int64_t, mStartPos, setMStartPos)
    XJ_FIELD(int64_t, mLength, setMLength)
};
