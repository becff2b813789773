/*
 * Builds a UUID text from 16 random bytes, setting the version and variant bits before the
 * hexadecimal conversion.
 */
#include "oskit/foundation/Uuid.h"

#include "oskit/foundation/HexText.h"
#include "oskit/foundation/RandomBytes.h"

namespace oskit {

std::string Uuid::v4Text() {
    std::string bytes = RandomBytes::generate(16);
    bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string hex = HexText::uppercase(bytes);
    // Two digits per byte, so bytes 6 and 8 open the third and fourth groups.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

}  // namespace oskit
