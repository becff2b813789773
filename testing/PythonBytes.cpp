#include "testing/PythonBytes.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

std::string PythonBytes(const std::string& expression) {
  char path[] = "/tmp/zul_pybytes_XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return "<python failed>";
  ::close(fd);
  std::ofstream(path) << "import struct, sys\nsys.stdout.buffer.write(bytes(" << expression << "))\n";
  std::string output;
  const std::string command = std::string("python3 ") + path;
  int status = -1;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0) output.append(chunk, n);
    status = ::pclose(pipe);
  }
  ::unlink(path);
  return status == 0 ? output : "<python failed>";
}
