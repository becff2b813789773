#include "IMSDK/utilites/XJZeroPadding.h"

std::string XJZeroPadding::pad(std::string_view data) {
    // Sized once: growing a copy by append would allocate twice the length.
    std::string padded(paddedLength(data.size()), '\0');
    data.copy(padded.data(), data.size());
    return padded;
}

std::string_view XJZeroPadding::paddingFor(size_t length) {
    static constexpr char zeros[BLOCK_SIZE] = {};
    return {zeros, paddedLength(length) - length};
}

void XJZeroPadding::strip(std::string& data) {
    const size_t last = data.find_last_not_of('\0');
    data.erase(last == std::string::npos ? 0 : last + 1);
}
