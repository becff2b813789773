/*
 * Supplies the fixed tag text "XJSocketWrapper"; the class holds no state.
 */
#pragma once

#include <string>

class XJSocketWrapper {
public:
    static std::string TAG() { return "XJSocketWrapper"; }
};
