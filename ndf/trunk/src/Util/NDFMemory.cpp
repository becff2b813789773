/*
 * Wraps malloc and free; size 0 still requests one byte.
 */
#include "ndf/trunk/src/Util/NDFMemory.h"

#include <cstdlib>

void* NDFMalloc(uint32_t size) { return std::malloc(size ? size : 1); }

void NDFFree(void* block) { std::free(block); }
