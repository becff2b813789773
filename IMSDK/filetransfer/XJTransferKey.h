#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJAttach.h"

// The key a transfer queue files an attachment under: its id, empty for none.
inline std::string transferKeyOf(const std::shared_ptr<XJAttach>& attach) {
    return attach ? attach->id().value_or("") : std::string();
}
