/*
 * Resolves system file paths under a replaceable root and reads their first lines. A mutex guards
 * the root, which is handed out by copy so that no caller holds a reference into it.
 */
#include "oskit/device/SystemFiles.h"

#include <fstream>
#include <mutex>

namespace oskit::device {

namespace {
std::mutex& rootMutex() {
  static std::mutex mutex;
  return mutex;
}
std::filesystem::path& rootFolder() {
  static std::filesystem::path folder = "/";
  return folder;
}
}  // namespace

std::filesystem::path SystemFiles::root() {
  std::lock_guard lock(rootMutex());
  return rootFolder();
}

void SystemFiles::setRoot(std::filesystem::path root) {
  std::lock_guard lock(rootMutex());
  rootFolder() = std::move(root);
}

// An absolute argument would replace the root altogether, so pass paths without a leading slash.
std::filesystem::path SystemFiles::path(const std::filesystem::path& relative) { return root() / relative; }

std::optional<std::string> SystemFiles::firstLine(const std::filesystem::path& relative) {
  std::ifstream in(path(relative));
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace oskit::device
