#pragma once
// Where the device's own facts are read: the kernel's /sys and /proc trees, under a root folder
// ("/" unless a test points it at a fixture of its own).
#include <filesystem>
#include <optional>
#include <string>

namespace oskit::device {

class SystemFiles {
 public:
  static std::filesystem::path root();
  static void setRoot(std::filesystem::path root);
  // A path such as "sys/class/power_supply" under the root.
  static std::filesystem::path path(const std::filesystem::path& relative);
  // The first line of a file under the root, without its line end; absent when it cannot be read.
  static std::optional<std::string> firstLine(const std::filesystem::path& relative);
};

}  // namespace oskit::device
