#include "IMSDK/command/XJResponseNTE_GNUA.h"



