/*
 * Runs shell tools on input from a temporary file, so a large input cannot block against unread
 * output as with two pipes, and makes repeatable random bytes.
 */
#include "ToolRunner.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

std::string RunTool(const std::string& command, const std::string& input) {
  char path[] = "/tmp/rttool-XXXXXX";
  int fd = ::mkstemp(path);
  ::close(fd);
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // command starts.
  std::ofstream(path, std::ios::binary) << input;
  std::string full = command + " < " + path;
  std::string output;
  if (FILE* pipe = ::popen(full.c_str(), "r")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0) output.append(chunk, n);
    ::pclose(pipe);
  }
  ::unlink(path);
  return output;
}

std::string RandomBytes(unsigned seed, size_t length) {
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
  return bytes;
}
