/*
 * Subtype of XJException with its own TAG; the inherited name() and Reason() still give the
 * base's.
 */
#pragma once

#include "IMSDK/utilites/XJException.h"

class XJDataErrException : public XJException {
public:
    using XJException::XJException;

    static std::string TAG() { return "XJDataErrException"; }
};
