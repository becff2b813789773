#pragma once

// The tests' name for the thread calls the loopback servers use too.
#include "platform/network/RtRunOn.h"
