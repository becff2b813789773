/*
 * Parses the settings text into a global array of sections, answers lookups from it and writes the
 * whole store back when a value changes. Gets and writes first call LoadProfileFile, which creates
 * s_sections and feeds the file to ParseProfileText line by line. Each section owns an array of
 * heap-allocated KeyEntry objects, which FreeProfile deletes at exit. s_loadResult remembers a
 * failed parse so that a later write does not replace the file. The shared state has no lock here.
 */
#include "platform/stnlib/StnProfile.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/stnlib/StnArray.h"
#include "platform/stnlib/StnString.h"

namespace {
constexpr const char* kFileName = "./config.ini";
// Includes the terminating zero, so a name has at most 255 characters.
constexpr size_t kSectionNameSize = 256;
constexpr int kNotFound = -1;
constexpr int kBadSection = -2;
constexpr int kEmptyKey = -4;
constexpr int kBufferTooSmall = -10;

// Stored by value in s_sections, so a Section pointer holds only until the next AppendSection,
// which may move the array. The entries are pointers and stay where they are.
struct Section {
  char name[kSectionNameSize];
  StnArray* entries;
};

// A key and its value. A line the reader ignored (a comment, text without "=") is kept as an
// entry without a key, so that rewriting the file does not lose it.
struct KeyEntry {
  CStnString key;
  CStnString value;
  bool IsLine() const { return key.Text() == nullptr; }
};

StnArray* s_sections = nullptr;
// The result of reading the file; a store that did not read completely is not saved over it.
int s_loadResult = 0;

// Compares plain characters, so the locale plays no part and bytes above 127, as in UTF-8 text,
// are never trimmed.
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

Section* SectionAt(uint32_t index) { return static_cast<Section*>(StnArrayGet(s_sections, index)); }

KeyEntry* EntryAt(Section* section, uint32_t index) {
  return static_cast<KeyEntry*>(StnArrayGet(section->entries, index));
}

Section* FindSection(const char* name) {
  if (!name) name = "";
  for (uint32_t i = 0; i < StnArrayCount(s_sections); ++i)
    if (strcasecmp(SectionAt(i)->name, name) == 0) return SectionAt(i);
  return nullptr;
}

// The first match wins: with "a=1" followed by "A=2" a lookup finds 1, though both entries are
// kept and saved. Entries without a key are passed over because strcasecmp needs a text.
KeyEntry* FindKey(Section* section, const char* key) {
  for (uint32_t i = 0; i < StnArrayCount(section->entries); ++i) {
    KeyEntry* entry = EntryAt(section, i);
    if (!entry->IsLine() && strcasecmp(entry->key.Text(), key) == 0) return entry;
  }
  return nullptr;
}

Section* AppendSection(const char* name) {
  if (std::strlen(name) >= kSectionNameSize) return nullptr;
  Section section{};
  std::strcpy(section.name, name);
  if (StnArrayCreate(&section.entries, 0) != 0) return nullptr;
  if (StnArrayAppend(s_sections, &section) != 0) {
    StnArrayFree(section.entries);
    return nullptr;
  }
  // The append copied the local struct, so the caller gets the address of the stored copy.
  return SectionAt(StnArrayCount(s_sections) - 1);
}

// The section owns the entry once the append succeeds; until then it has to be deleted here.
bool AppendEntry(Section* section, const char* key, const char* value) {
  auto* entry = new KeyEntry;
  entry->key.Assign(key);
  entry->value.Assign(value);
  if (StnArrayAppend(section->entries, entry) == 0) return true;
  delete entry;
  return false;
}

void LowerAscii(char* text) {
  for (; *text; ++text)
    if (*text >= 'A' && *text <= 'Z') *text = char(*text - 'A' + 'a');
}

// Expects a trimmed line that starts with "[", so length is at least 1. "[ Net ]" becomes "net". A
// repeated header continues the section already there, and "[]" returns to the unnamed one.
int ParseSectionLine(char* line, Section** current) {
  const size_t length = std::strlen(line);
  if (line[length - 1] != ']') return kBadSection;
  line[length - 1] = '\0';
  char* name = TrimWhiteSpace(line + 1);
  LowerAscii(name);
  Section* section = FindSection(name);
  if (!section) section = AppendSection(name);
  if (!section) return kBadSection;  // a name longer than its field
  *current = section;
  return 0;
}

int ParseLine(char* line, Section** current) {
  if (line[0] == '[') return ParseSectionLine(line, current);
  // Only the first "=" splits the line, so "path=a=b" has the key "path" and the value "a=b".
  char* equals = std::strchr(line, '=');
  if (!equals) return AppendEntry(*current, nullptr, line) ? 0 : kNotFound;
  *equals = '\0';
  char* key = TrimWhiteSpace(line);
  if (!*key) return kEmptyKey;
  return AppendEntry(*current, key, TrimWhiteSpace(equals + 1)) ? 0 : kNotFound;
}

int ReadWholeFile(std::string& text) {
  FILE* file = std::fopen(kFileName, "rb");
  // A missing file counts as an empty store, so the first write can create it.
  if (!file) return 0;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, got);
  std::fclose(file);
  return 0;
}
}  // namespace

// Leading space is skipped by moving the pointer, so the result may lie inside the block passed in
// and must not be freed in its place.
char* TrimWhiteSpace(char* text) {
  while (IsWhiteSpace(*text)) ++text;
  size_t length = std::strlen(text);
  while (length > 0 && IsWhiteSpace(text[length - 1])) text[--length] = '\0';
  return text;
}

// Cuts up the text in place and needs s_sections to exist, else the first append fails. The
// unnamed section is made first, so saving puts its keys ahead of the headers. Parsing stops at
// the first bad line and keeps what came before it.
int ParseProfileText(char* text) {
  Section* current = AppendSection("");
  if (!current) return kNotFound;
  char* next = text;
  while (next) {
    char* line = next;
    next = std::strchr(line, '\n');
    // Ends the line at its newline; the "\r" of a "\r\n" pair is then trimmed as white space.
    if (next) *next++ = '\0';
    line = TrimWhiteSpace(line);
    if (!*line) continue;
    if (int result = ParseLine(line, &current); result != 0) return result;
  }
  return 0;
}

int LoadProfileFile() {
  // Only the call that reads the file returns a parse error. Later calls return 0 and work on the
  // part that was read, which is why writes also look at s_loadResult.
  if (s_sections) return 0;
  if (StnArrayCreate(&s_sections, sizeof(Section)) != 0) return kNotFound;
  // A static initialiser runs once, so loading again after FreeProfile does not register the exit
  // handler twice.
  static const bool s_freeAtExit = (std::atexit(FreeProfile), true);
  (void)s_freeAtExit;
  std::string text;
  ReadWholeFile(text);
  text.resize(std::strlen(text.c_str()));  // the text ends at its first zero byte
  s_loadResult = ParseProfileText(text.data());
  return s_loadResult;
}

int SaveProfileFile() {
  FILE* file = std::fopen(kFileName, "wb");
  if (!file) return kNotFound;
  for (uint32_t i = 0; i < StnArrayCount(s_sections); ++i) {
    Section* section = SectionAt(i);
    // The blank line before a header is dropped on reading, so repeated saves do not pile up empty
    // lines.
    if (section->name[0]) std::fprintf(file, "\r\n[%s]\r\n", section->name);
    for (uint32_t k = 0; k < StnArrayCount(section->entries); ++k) {
      KeyEntry* entry = EntryAt(section, k);
      if (entry->IsLine())
        std::fprintf(file, "%s\r\n", entry->value.Text());
      else
        std::fprintf(file, "%s=%s\r\n", entry->key.Text(), entry->value.Text() ? entry->value.Text() : "");
    }
  }
  std::fclose(file);
  return 0;
}

// The array frees only its slots, so the entries have to be deleted first. Clearing s_sections
// makes the next get or write read the file again.
void FreeProfile() {
  for (uint32_t i = 0; i < StnArrayCount(s_sections); ++i) {
    Section* section = SectionAt(i);
    for (uint32_t k = 0; k < StnArrayCount(section->entries); ++k) delete EntryAt(section, k);
    StnArrayFree(section->entries);
  }
  StnArrayFree(s_sections);
  s_sections = nullptr;
  s_loadResult = 0;
}

int GetProfileString(const char* section, const char* key, char* buffer, int size) {
  if (int loaded = LoadProfileFile(); loaded != 0) return loaded;
  Section* found = FindSection(section);
  KeyEntry* entry = found && key ? FindKey(found, key) : nullptr;
  if (!entry) return kNotFound;
  const char* value = entry->value.Text() ? entry->value.Text() : "";
  // The terminating zero needs a place too: "abc" fits a size of 4 but not 3. The buffer is left
  // untouched on failure.
  if (size <= 0 || std::strlen(value) >= size_t(size)) return kBufferTooSmall;
  std::memcpy(buffer, value, std::strlen(value) + 1);
  return 0;
}

// A value that is missing, empty or longer than 14 characters gives the default. Text after the
// digits is ignored, so "12ms" gives 12, and a value with no leading number gives 0, not the
// default.
int GetProfileInt(const char* section, const char* key, int defaultValue) {
  char value[16];
  if (GetProfileString(section, key, value, 15) != 0 || !value[0]) return defaultValue;
  const long number = std::strtol(value, nullptr, 10);
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return int(number);
}

int WriteProfileString(const char* section, const char* key, const char* value) {
  if (int loaded = LoadProfileFile(); loaded != 0) return loaded;
  if (!key || !*key) return kEmptyKey;
  if (!value) value = "";
  Section* found = FindSection(section);
  // The name is stored as given here and is lower-cased when the file is next read.
  if (!found) found = AppendSection(section ? section : "");
  if (!found) return kBadSection;
  if (KeyEntry* entry = FindKey(found, key)) {
    // An unchanged value returns early, which spares rewriting the file.
    if (std::strcmp(entry->value.Text() ? entry->value.Text() : "", value) == 0) return 0;
    entry->value.Assign(value);
  } else if (!AppendEntry(found, key, value)) {
    return kNotFound;
  }
  // What did not read completely would be lost by rewriting the file from it.
  if (s_loadResult != 0) return s_loadResult;
  SaveProfileFile();
  return 0;
}
