#pragma once
// The malformed forms of a well-formed record that a participant with a changed client may write:
// cut short at every length, grown past 1 MiB with bytes after it, 1 MiB of nothing but 0xFF, and
// with a length that lies (four 0xFF bytes, a 16- or 32-bit count with every bit set) written over
// it at every offset. Each is its own string, so that a reader going past its end is seen by the
// address sanitizer.

#include <string>
#include <vector>

namespace malformed_records {

struct Form {
  enum Kind { kCut, kOversized, kLyingLength };
  Kind kind;
  std::string name;
  std::string bytes;
};

inline constexpr size_t kOneMebibyte = 1 << 20;

inline std::vector<Form> FormsOf(const std::string& aRecord) {
  std::vector<Form> forms;
  for (size_t length = 0; length < aRecord.size(); ++length)
    forms.push_back({Form::kCut, "cut to " + std::to_string(length), aRecord.substr(0, length)});
  forms.push_back({Form::kOversized, "1 MiB more", aRecord + std::string(kOneMebibyte, '\xFF')});
  forms.push_back({Form::kOversized, "1 MiB of 0xFF", std::string(kOneMebibyte, '\xFF')});
  for (size_t at = 0; at < aRecord.size(); ++at) {
    std::string lying = aRecord;
    lying.replace(at, 4, 4, '\xFF');
    lying.resize(aRecord.size());
    forms.push_back({Form::kLyingLength, "all bits at " + std::to_string(at), lying});
  }
  return forms;
}

}  // namespace malformed_records
