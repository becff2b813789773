#include "IMSDK/utilites/XJStringUtil.h"

#include "oskit/foundation/TextEncoding.h"

namespace {

// A byte read as a signed 8-bit number: below "A" it counts from "0", otherwise its upper-case
// form counts from "A" as 10. Hexadecimal digits of either case give 0 to 15.
int digitValue(uint8_t byte) {
    const int value = static_cast<int8_t>(byte);
    if (value < 'A') {
        return value - '0';
    }
    return (value & ~0x20) - 55;
}

}  // namespace

std::string XJStringUtil::EnCodeString(const std::optional<std::string>& text) {
    if (!text) {
        return {};
    }
    // One pass: every command's params and props go through here.
    std::string escaped;
    escaped.reserve(text->size());
    for (const char c : *text) {
        if (c == '%') {
            escaped += "%%";
        } else if (c == ' ') {
            escaped += "%20";
        } else if (c == '\n') {
            escaped += "%0A";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::optional<std::string> XJStringUtil::DeCodeString(const std::optional<std::string>& text) {
    if (!text) {
        return std::string();
    }
    if (text->find('%') == std::string::npos) {
        return text;
    }
    // The walk ends at the first zero byte, as the text's C form does.
    const std::string input = text->substr(0, text->find('\0'));
    std::string output;
    output.reserve(input.size());
    size_t i = 0;
    while (i < input.size()) {
        const auto byte = static_cast<uint8_t>(input[i]);
        const size_t remaining = input.size() - i - 1;
        if (byte == '%' && remaining >= 1 && input[i + 1] == '%') {
            output += '%';
            i += 2;
        } else if (byte == '%' && remaining >= 2) {
            const int value = 16 * digitValue(static_cast<uint8_t>(input[i + 1])) +
                              digitValue(static_cast<uint8_t>(input[i + 2]));
            output += static_cast<char>(static_cast<uint8_t>(value & 0xff));
            i += 3;
        } else {
            output += static_cast<char>(byte);
            i += 1;
        }
    }
    return oskit::TextEncoding::utf8Text(output);
}

std::optional<std::string> XJStringUtil::splitByFirstChar_theSplit(const std::string&, const std::string&) {
    return std::nullopt;
}

std::optional<std::string> XJStringUtil::EncodeXmlString(const std::string&) {
    return std::nullopt;
}

std::optional<std::string> XJStringUtil::DecodeXmlString(const std::string&) {
    return std::nullopt;
}

std::optional<std::string> XJStringUtil::getCmdName(int16_t) {
    return std::nullopt;
}
