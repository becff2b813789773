#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Escaping of param and prop values in command bodies: a value may then hold blanks, line feeds
// and percent signs without breaking the line-oriented body.
class XJStringUtil {
public:
    static std::string TAG() { return "XJStringUtil"; }

    // "%" -> "%%", " " -> "%20", "\n" -> "%0A"; an absent text gives the empty text.
    static std::string EnCodeString(const std::optional<std::string>& text);
    // "%%" -> "%", "%" and two more bytes -> the byte they spell in hexadecimal; absent when the
    // result is not UTF-8. A "%" without two bytes after it is kept as it is.
    static std::optional<std::string> DeCodeString(const std::optional<std::string>& text);

    // These answer nothing, always; the working name lookup and XML escaping are XJUtil's.
    static std::optional<std::string> splitByFirstChar_theSplit(const std::string& text, const std::string& split);
    static std::optional<std::string> EncodeXmlString(const std::string& text);
    static std::optional<std::string> DecodeXmlString(const std::string& text);
    static std::optional<std::string> getCmdName(int16_t code);
};
