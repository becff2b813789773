#pragma once

#include <memory>

#include "IMSDK/command/XJResponseNTE_GEUA.h"

// "ERA": users were removed from a group of the user. Each entry's first part is the user id;
// the users of userArray carry only their ID (the group manager replaces them with the stored
// records). The date is not read.
class XJResponseNTE_GERA : public XJResponseNTE_GEUA {
public:

    void transResponse(const XJBaseCommand& response) override;
};
