#pragma once
// One column value of a stored record: nothing (NULL), an integer, a real number or a text.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace oskit::board {

using ActiveRecordValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using ActiveRecordRow = std::map<std::string, ActiveRecordValue>;

enum class ActiveRecordType { integer, real, text };

struct ActiveRecordColumn {
  std::string name;
  ActiveRecordType type = ActiveRecordType::text;
  bool primaryKey = false;
  bool autoIncrement = false;
  bool unique = false;
  ActiveRecordValue defaultValue;
};

}  // namespace oskit::board
