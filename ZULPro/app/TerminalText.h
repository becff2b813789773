#pragma once

#include <string>
#include <string_view>

// Text from a peer as the job prints it: control characters (C0, DEL and C1) and bytes that are
// not UTF-8 are written as escapes ("\x1b", "\u009b", "\xff"), so that no name or message a
// server chose can steer the terminal.
class TerminalText {
public:
    static std::string shown(std::string_view text);
};
