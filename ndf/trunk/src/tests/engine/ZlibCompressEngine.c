/* A compression engine for the tests: zlib streams behind the engine's two entry points. */
#include <stdint.h>
#include <zlib.h>

int32_t Compress(const void* source, uint32_t sourceLength, void* target, uint32_t* targetSize)
{
    uLongf written = *targetSize;
    if (compress2((Bytef*)target, &written, (const Bytef*)source, sourceLength, Z_BEST_COMPRESSION) != Z_OK) return -1;
    *targetSize = (uint32_t)written;
    return 0;
}

int32_t Decompress(const void* source, uint32_t sourceLength, void* target, uint32_t* targetSize)
{
    uLongf written = *targetSize;
    if (uncompress((Bytef*)target, &written, (const Bytef*)source, sourceLength) != Z_OK) return -1;
    *targetSize = (uint32_t)written;
    return 0;
}
