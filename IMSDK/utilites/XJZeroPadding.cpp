#include "IMSDK/utilites/XJZeroPadding.h"

std::string XJZeroPadding::pad(std::string_view data) {
    std::string padded(data);
    padded.append(BLOCK_SIZE - data.size() % BLOCK_SIZE, '\0');
    return padded;
}

void XJZeroPadding::strip(std::string& data) {
    const size_t last = data.find_last_not_of('\0');
    data.erase(last == std::string::npos ? 0 : last + 1);
}
