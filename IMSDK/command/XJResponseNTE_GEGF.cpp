#include "IMSDK/command/XJResponseNTE_GEGF.h"



