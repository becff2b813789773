#pragma once

#include <cstdint>
#include <string>

#include "IMSDK/model/XJRecordField.h"

// Base of the login info and of every command object.
class XJCheckData {
public:
    virtual ~XJCheckData() = default;

    static std::string TAG() { return "XJCheckData"; }

    XJ_FIELD(int64_t, time, setTime)
};
