#pragma once

#include <memory>
#include <string>

#include "IMSDK/command/XJResponseNTE_GNRA.h"

// "EGF": a group was dismissed; read like "NRA".
class XJResponseNTE_GEGF : public XJResponseNTE_GNRA {
public:
};
