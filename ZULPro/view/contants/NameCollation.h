#pragma once
// The locale-aware order of names and ids in the lists, as the platform compares texts for people.
// Main thread only (one collator is kept).

#include <string>

class NameCollation {
public:
    // Negative, zero or positive as a sorts before, with or after b.
    static int compare(const std::string& a, const std::string& b);
    // Bytes whose plain comparison orders names as compare does: a long list is sorted faster
    // on keys made once per name than by comparing the names again at every step.
    static std::string sortKey(const std::string& name);
};
