/*
 * Evaluates Python expressions in one python3 run and returns their bytes in the order given.
 * PythonBytes builds a script that writes length-prefixed results, RunPython executes it from a
 * temporary file, and the output is then split up by those lengths.
 */
#include "testing/PythonBytes.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {
constexpr const char* kFailed = "<python failed>";

// Runs the script and returns what it printed.
std::string RunPython(const std::string& script) {
  char path[] = "/tmp/zul_pybytes_XXXXXX";
  const int fd = ::mkstemp(path);
  // Empty output makes the caller report every expression as failed.
  if (fd < 0) return "";
  ::close(fd);
  // The unnamed stream is destroyed at the end of this statement, which flushes the script to disk
  // before python3 opens it.
  std::ofstream(path) << script;
  std::string output;
  const std::string command = std::string("python3 -S -E ") + path;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0) output.append(chunk, n);
    ::pclose(pipe);
  }
  ::unlink(path);
  return output;
}
}  // namespace

std::vector<std::string> PythonBytes(const std::vector<std::string>& expressions) {
  // Each result goes out as a 4-byte length and the bytes; a failed expression as length 0xFFFFFFFF.
  std::string script = "import struct, sys\nout = sys.stdout.buffer\n";
  for (const std::string& expression : expressions)
    script += "try:\n  b = bytes(" + expression +
              ")\n  out.write(struct.pack('<I', len(b)) + b)\nexcept Exception:\n  out.write(b'\\xff' * 4)\n";
  const std::string output = RunPython(script);
  std::vector<std::string> results;
  size_t at = 0;
  for (size_t i = 0; i < expressions.size(); ++i) {
    // Output that ends early still yields one entry per expression, so indexes keep matching.
    if (at + 4 > output.size()) {
      results.emplace_back(kFailed);
      continue;
    }
    // Little-endian as in '<I': 03 00 00 00 gives 3, and the next three bytes are the result.
    const uint32_t length = uint32_t((unsigned char)output[at]) | uint32_t((unsigned char)output[at + 1]) << 8 |
                            uint32_t((unsigned char)output[at + 2]) << 16 | uint32_t((unsigned char)output[at + 3]) << 24;
    at += 4;
    if (length == 0xFFFFFFFF || at + length > output.size()) {
      results.emplace_back(kFailed);
      continue;
    }
    results.push_back(output.substr(at, length));
    at += length;
  }
  return results;
}

std::string PythonBytes(const std::string& expression) { return PythonBytes(std::vector<std::string>{expression}).front(); }
