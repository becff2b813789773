#pragma once

#include <string>

// Texts of the runtime are byte strings.
using CRtString = std::string;
