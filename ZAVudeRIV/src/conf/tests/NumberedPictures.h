/*
 * Answers picture lookups with real PNG files, written to a temporary folder when a name is first
 * asked for. A test compares the width of a picture it finds in the interface with the width
 * looked up by name, and so learns which resource was used. The locator is shared by all of
 * UIImage and points back to this object, so pictures must be looked up during its lifetime.
 */
#pragma once
// Bundle pictures told apart by their width: each name gets a width of its own on first use.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "oskit/ui/UIImage.h"

class NumberedPictures {
 public:
  NumberedPictures() {
    std::filesystem::create_directories(folder_);
    oskit::ui::UIImage::setResourceLocator([this](const std::string& name) -> std::optional<std::string> {
      // The new width is worked out before the insertion, so the first name gets 10 and the second
      // 11. A known name keeps its entry.
      auto [entry, added] = widths_.try_emplace(name, 10 + static_cast<int>(widths_.size()));
      const std::string path = (folder_ / (std::to_string(entry->second) + ".png")).string();
      if (added) {
        const auto bytes = oskit::ui::UIImagePNGRepresentation(*oskit::ui::UIImage::imageWithColor(
            oskit::ui::UIColor::whiteColor(), {double(entry->second), 8}));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      }
      return path;
    });
  }
  ~NumberedPictures() {
    // The locator goes first, as it refers to this object and to the folder deleted next.
    oskit::ui::UIImage::setResourceLocator(nullptr);
    std::filesystem::remove_all(folder_);
  }
  double widthOf(const std::string& name) { return widthOfResource("ZAVudeRIVBundle.bundle/img/" + name); }
  double menuIconWidthOf(const std::string& name) { return widthOfResource("ZAVudeRIVBundle.bundle/menuicon/" + name); }
  // No picture gives 0, which no name can have because widths start at 10.
  static double widthOf(const std::shared_ptr<oskit::ui::UIImage>& picture) {
    return picture ? picture->size().width : 0;
  }

 private:
  double widthOfResource(const std::string& resource) {
    return oskit::ui::UIImage::imageNamed(resource)->size().width;
  }

  // One folder a process: tests run side by side.
  std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() / ("bundle-pictures-" + std::to_string(::getpid()));
  std::map<std::string, int> widths_;
};
