#pragma once

#include <cstdint>

#include "IMSDK/model/XJRecordField.h"

// A selected range of an input text in UTF-16 units; equal ends are a caret.
class XTSelection {
public:
    XTSelection() = default;
    XTSelection(int64_t start, int64_t end) : mStart_(start), mEnd_(end) {}

    XJ_FIELD(int64_t, mStart, setMStart)
    XJ_FIELD(int64_t, mEnd, setMEnd)
};
