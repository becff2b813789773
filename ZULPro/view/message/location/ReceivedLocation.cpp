/*
 * Turns a semicolon-separated text into two range-checked numbers and two strings.
 */
#include "ZULPro/view/message/location/ReceivedLocation.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "oskit/foundation/TextPieces.h"

namespace {

std::optional<double> coordinate(const std::string& text, double limit)
{
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The number must use up the whole text, so "39.9x" fails; "1e999" becomes infinite and 95
    // exceeds the latitude limit of 90.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || std::fabs(value) > limit) return std::nullopt;
    return value;
}

}  // namespace

ReceivedLocation ReceivedLocation::fromText(const std::string& text)
{
    const auto parts = oskit::TextPieces::split(text, ";");
    ReceivedLocation location;
    // An index past the last part gives an empty string instead of an invalid read.
    auto field = [&](size_t index) { return index < parts.size() ? parts[index] : std::string(); };
    location.latitude = coordinate(field(0), 90);
    location.longitude = coordinate(field(1), 180);
    location.address = field(2);
    location.name = field(3);
    return location;
}
