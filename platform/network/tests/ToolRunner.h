#pragma once

#include <string>

// Runs a shell command with the given standard input and returns its standard output.
std::string RunTool(const std::string& command, const std::string& input);
// Random bytes from a fixed seed, so that a failure can be reproduced.
std::string RandomBytes(unsigned seed, size_t length);
