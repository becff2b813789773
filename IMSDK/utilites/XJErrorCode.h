/*
 * Supplies a tag text under this class's name and holds no state.
 */
#pragma once

#include <string>

class XJErrorCode {
public:
    static std::string TAG() { return "XJErrorCode"; }
};
