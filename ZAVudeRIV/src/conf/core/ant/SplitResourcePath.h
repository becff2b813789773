#pragma once

#include <string>
#include <vector>

// Empties aParts and appends every non-empty name of the path between the separators "/" and "\".
// Returns 1 for a null or empty path, else 0.
int SplitResourcePath(std::vector<std::string>& aParts, const char* aPath);
