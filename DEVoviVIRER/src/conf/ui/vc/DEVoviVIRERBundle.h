#pragma once
// The kit's bundle lookups have one home beside picture sharing; sources compile in batches, so
// a second set of the same inline functions would collide.
#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
