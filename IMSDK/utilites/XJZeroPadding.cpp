#include "IMSDK/utilites/XJZeroPadding.h"

std::string XJZeroPadding::pad(std::string_view data) {
    // Sized once: growing a copy by append would allocate twice the length.
    std::string padded(paddedLength(data.size()), '\0');
    data.copy(padded.data(), data.size());
    return padded;
}

void XJZeroPadding::strip(std::string& data) {
    const size_t last = data.find_last_not_of('\0');
    data.erase(last == std::string::npos ? 0 : last + 1);
}
