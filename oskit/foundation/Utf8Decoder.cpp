/*
 * Decodes UTF-8 one character per call and encodes single characters back into bytes. For each
 * character, next() has shapeOf read the length from the lead byte, folds in the continuation
 * bytes and then checks the finished value. The offset moves after all checks have passed, so a
 * malformed sequence leaves it at that sequence's first byte, and every later call returns false.
 */
#include "oskit/foundation/Utf8Decoder.h"

#include <string>

namespace oskit {

namespace {

struct SequenceShape {
    int continuationBytes;
    char32_t firstBits;
    char32_t smallest;  // below this the form is overlong
};

// Leaves shape untouched and returns false for a byte that cannot open a sequence: a continuation
// byte (0x80 to 0xBF) or 0xF8 and above.
bool shapeOf(unsigned char lead, SequenceShape& shape) {
    if (lead < 0x80) {
        shape = {0, lead, 0};
    } else if ((lead & 0xE0) == 0xC0) {
        shape = {1, char32_t(lead & 0x1F), 0x80};
    } else if ((lead & 0xF0) == 0xE0) {
        shape = {2, char32_t(lead & 0x0F), 0x800};
    } else if ((lead & 0xF8) == 0xF0) {
        shape = {3, char32_t(lead & 0x07), 0x10000};
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool Utf8Decoder::next(char32_t& character) {
    if (!valid_ || offset_ >= bytes_.size()) {
        return false;
    }
    SequenceShape shape{};
    // The length check keeps the loop below from reading past the end when the text is cut inside
    // a character.
    if (!shapeOf(static_cast<unsigned char>(bytes_[offset_]), shape) ||
        bytes_.size() - offset_ < std::size_t(1 + shape.continuationBytes)) {
        valid_ = false;
        return false;
    }
    char32_t value = shape.firstBits;
    for (int i = 1; i <= shape.continuationBytes; ++i) {
        auto byte = static_cast<unsigned char>(bytes_[offset_ + i]);
        if ((byte & 0xC0) != 0x80) {
            valid_ = false;
            return false;
        }
        // Six more bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte & 0x3F);
    }
    bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // C0 80 decodes to 0, below its smallest value 0x80, and is refused.
    if (value < shape.smallest || surrogate || value > 0x10FFFF) {
        valid_ = false;
        return false;
    }
    offset_ += 1 + shape.continuationBytes;
    character = value;
    return true;
}

void Utf8Decoder::append(std::string& text, char32_t character) {
    if (character < 0x80) {
        text.push_back(static_cast<char>(character));
    } else if (character < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (character >> 6)));
        text.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else if (character < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (character >> 12)));
        text.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (character >> 18)));
        text.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

}  // namespace oskit
