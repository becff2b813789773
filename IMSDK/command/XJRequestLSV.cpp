/*
 * Builds a fixed request that ignores its argument, so an empty any works too.
 */
#include "IMSDK/command/XJRequestLSV.h"

void XJRequestLSV::createCmd(const std::any& /*param*/) {
    setParamString(std::string("0"));
}
