/*
 * Hashes the string's bytes as they stand and spells out the digest.
 */
#include "IMSDK/utilites/NSStringSHA.h"

#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Sha256.h"

std::string NSStringSHA::sha256(const std::string& text) {
    return oskit::HexText::lowercase(oskit::Sha256::digest(text));
}
