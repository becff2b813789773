#pragma once
// The general pasteboard: the one text the app copied last, for any app (and a test) to read.
#include <optional>
#include <string>

namespace oskit::ui {

class UIPasteboard {
 public:
  static UIPasteboard& generalPasteboard();

  const std::optional<std::string>& string() const { return string_; }
  void setString(std::optional<std::string> text) { string_ = std::move(text); }

 private:
  std::optional<std::string> string_;
};

}  // namespace oskit::ui
