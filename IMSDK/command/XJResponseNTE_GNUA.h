#pragma once

#include <memory>
#include <string>

#include "IMSDK/command/XJResponseNTE_GEGC.h"

// "NUA": the user was added to a group; read like "EGC".
class XJResponseNTE_GNUA : public XJResponseNTE_GEGC {
public:
};
