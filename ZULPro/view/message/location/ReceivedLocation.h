#pragma once
// A location as a message or a favourite carries it: "latitude;longitude;address;place name".
// The text comes from the sender, so each field is read only when it is there: a shorter text
// gives what it has, and coordinates count only when both read wholly as finite numbers.

#include <optional>
#include <string>

struct ReceivedLocation {
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::string address;
    std::string name;

    static ReceivedLocation fromText(const std::string& text);
    bool hasCoordinates() const { return latitude && longitude; }
};
