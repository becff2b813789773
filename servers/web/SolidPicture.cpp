/*
 * Builds a PNG in memory: a colour is derived from the name, the pixel rows are laid out and
 * deflated by zlib, and the result is wrapped in the three chunks a plain picture needs.
 */
#include "servers/web/SolidPicture.h"

#include <zlib.h>

#include <functional>
#include <vector>

namespace {

// PNG stores its numbers with the highest byte first: 300 becomes 00 00 01 2C.
void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so these two are joined first.
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(out, static_cast<std::uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

}  // namespace

std::string SolidPicture::png(const std::string& name, std::uint32_t width, std::uint32_t height) {
    // Each channel falls between 80 and 199. The standard promises equal hashes for equal names
    // only within one run of the program.
    const std::size_t seed = std::hash<std::string>{}(name);
    // Mid tones: dark enough for white text over them, light enough to tell apart.
    const unsigned char rgb[3] = {static_cast<unsigned char>(80 + seed % 120), static_cast<unsigned char>(80 + (seed >> 8) % 120),
                                  static_cast<unsigned char>(80 + (seed >> 16) % 120)};
    std::string rows;
    rows.reserve(static_cast<std::size_t>(height) * (1 + 3 * width));
    for (std::uint32_t y = 0; y < height; ++y) {
        rows += '\0';  // no filter
        for (std::uint32_t x = 0; x < width; ++x) rows.append(reinterpret_cast<const char*>(rgb), 3);
    }
    // Goes in as the buffer's capacity and comes back as the packed length, which is what IDAT
    // takes.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<Bytef> packed(size);
    compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()), 9);
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits a sample, RGB, no interlace
    std::string out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), size));
    appendChunk(out, "IEND", "");
    return out;
}
