#pragma once

#include <memory>
#include <string>

#include "IMSDK/command/XJResponseNTE_GEGC.h"

// "EGT": a group's new owner.
class XJResponseNTE_GEGT : public XJResponseNTE_GEGC {
public:
    void transResponse(const XJBaseCommand& response) override;
};
