/*
 * Looks up single values in an INI file by scanning it from the top until the section and key are
 * found. FindValue() does the scan and strips blanks and quotes. RtReadIniString() copies the
 * result into the caller's buffer, and the integer and boolean readers convert that text. Nothing
 * is cached between calls, so a changed file takes effect at the next lookup.
 */
#include "platform/network/RtIniReader.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
const char kIniPath[] = "./config.ini";

// Carriage return is included so that files with Windows line ends read the same.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string Unquote(const std::string& value) {
  // The length check keeps a lone quote character from being taken as both the opening and the
  // closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return Trim(value.substr(1, value.size() - 2));
  }
  return value;
}

// The raw value of the key in the section, or false when it is not there.
bool FindValue(const char* section, const char* key, std::string& value) {
  FILE* file = std::fopen(kIniPath, "r");
  if (!file) return false;
  char line[2048];
  bool inSection = false;
  bool found = false;
  while (std::fgets(line, sizeof(line), file)) {
    std::string text = Trim(line);
    if (text.empty() || text[0] == '#') continue;
    size_t open = text.find('[');
    size_t close = text.find(']');
    if (open != std::string::npos && close != std::string::npos) {
      // The next header ends the search, so just the first section of a given name is read.
      if (inSection) break;
      // With the brackets in reverse order the name is empty.
      std::string name = close > open ? Trim(text.substr(open + 1, close - open - 1)) : std::string();
      inSection = ::strcasecmp(name.c_str(), section) == 0;
      continue;
    }
    if (!inSection) continue;
    // The first "=" splits the line, so a value may contain further ones: "a=b=c" gives "b=c".
    size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    if (::strcasecmp(Trim(text.substr(0, equals)).c_str(), key) != 0) continue;
    value = Unquote(Trim(text.substr(equals + 1)));
    found = true;
    // The first matching key wins. Leaving by break lets the file be closed below.
    break;
  }
  std::fclose(file);
  return found;
}
}  // namespace

bool RtReadIniString(const char* section, const char* key, char* buffer, size_t size) {
  if (!buffer || size == 0) return false;
  // Emptied before the lookup, so a caller that ignores the result still finds a terminated text.
  buffer[0] = '\0';
  std::string value;
  if (!FindValue(section, key, value) || value.empty()) return false;
  // A value that is too long is cut: with size 4, "abcdef" becomes "abc".
  size_t length = value.size() < size - 1 ? value.size() : size - 1;
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  // A value of just ";" becomes empty here and counts as not found.
  if (length > 0 && buffer[length - 1] == ';') buffer[--length] = '\0';
  return length > 0;
}

int RtReadIniInt(const char* section, const char* key) {
  char value[64];
  if (!RtReadIniString(section, key, value, sizeof(value))) return 0;
  // strtol() sets errno on overflow but does not reset it on success, so an old value would be
  // mistaken for an error.
  errno = 0;
  char* end = nullptr;
  long number = std::strtol(value, &end, 10);
  // Text after the number makes it invalid: "12ab" gives 0, not 12.
  if (end == value || *end != '\0' || errno == ERANGE || number > INT_MAX || number < INT_MIN) return 0;
  return static_cast<int>(number);
}

bool RtReadIniBool(const char* section, const char* key, bool defaultValue) {
  char value[64];
  if (!RtReadIniString(section, key, value, sizeof(value))) return defaultValue;
  // Values such as "1" or "yes" read as false.
  return ::strcasecmp(value, "true") == 0;
}
