#pragma once

#include <string>
#include <string_view>

// File names the engine builds from names received from peers. Such a name may hold anything;
// made safe, it is one plain component of the meeting's folder: every byte other than letters,
// digits, ".", "-" and "_" becomes "_", a name of only dots becomes "_", and the whole name is
// cut to what a file system takes.
class AntFileName {
 public:
  static constexpr size_t kMaxBytes = 127;

  static std::string SafeComponent(std::string_view aName);
  // aFolder + "/" + the safe form of aName.
  static std::string InFolder(const std::string& aFolder, std::string_view aName);
};
