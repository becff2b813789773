#pragma once
// The locale-aware order of names and ids in the lists, as the platform compares texts for people.
// Main thread only (one collator is kept).

#include <string>

class NameCollation {
public:
    // Negative, zero or positive as a sorts before, with or after b.
    static int compare(const std::string& a, const std::string& b);
};
