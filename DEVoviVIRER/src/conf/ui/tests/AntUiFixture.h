#pragma once
// What the document browser, annotation toolbar and picture-sharing tests share: the UI kit's
// bundle pictures as flat colours of chosen sizes, the SDK initialised with every kit outside a
// meeting, and pixel reading of drawn views.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIView.h"
#include "oskit/ui/UIViewRenderer.h"

namespace ant_ui_test {

struct Picture {
  oskit::ui::CGSize size;
  oskit::ui::UIColor color;
};

// Named pictures of the UI kit's bundle; any other picture asked for is a grey square.
class BundlePictures {
 public:
  explicit BundlePictures(std::map<std::string, Picture> pictures) : pictures_(std::move(pictures)) {
    std::filesystem::create_directories(folder_);
    oskit::ui::UIImage::setResourceLocator([this](const std::string& name) -> std::optional<std::string> {
      const std::string kitPrefix = "DEVoviVIRERBundle.bundle/img/";
      Picture picture{{44, 44}, oskit::ui::UIColor::grayColor()};
      if (name.rfind(kitPrefix, 0) == 0) {
        auto known = pictures_.find(name.substr(kitPrefix.size()));
        if (known != pictures_.end()) picture = known->second;
      }
      auto& path = paths_[name];
      if (!path.empty()) return path;
      path = (folder_ / (std::to_string(paths_.size()) + ".png")).string();
      const auto bytes =
          oskit::ui::UIImagePNGRepresentation(*oskit::ui::UIImage::imageWithColor(picture.color, picture.size));
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      return path;
    });
  }
  ~BundlePictures() {
    oskit::ui::UIImage::setResourceLocator(nullptr);
    std::filesystem::remove_all(folder_);
  }

 private:
  std::map<std::string, Picture> pictures_;
  // One folder a process: tests run side by side.
  std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() / ("ui-kit-pictures-" + std::to_string(::getpid()));
  std::map<std::string, std::string> paths_;
};

// The SDK with every kit, initialised for a site nobody answers: kits exist, no meeting runs.
// The SDK stays initialised for the rest of the process (it ends an initialisation only after a
// meeting).
// The credentials match those of the loopback site of the meeting tests, which reuse the same
// initialisation when it is already there.
constexpr const char* kSiteKey = "loopback-site-key";
constexpr const char* kSitePassword = "loopback-site-password";

class SdkKits {
 public:
  SdkKits() {
    auto& kit = ZAVudeRiv::shareInstance().confUIbuiness();
    if (kit.isInitModule()) {
      ok_ = true;
      return;
    }
    ZAVudeRiv::shareInstance().init(std::string(R"({"appKey":")") + kSiteKey + R"(","appPwd":")" + kSitePassword +
                                    "\"}");
    ok_ = kit.initModule(R"({"sitename":"127.0.0.1:1","module":-1,"hashost":true})") == 0;
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// The view drawn at scale 1, written beside the test's other pictures for a look after a failure.
inline std::shared_ptr<oskit::ui::UIImage> Drawn(oskit::ui::UIView& view, const std::string& name) {
  auto image = oskit::ui::UIViewRenderer::imageOfView(view, 1);
  if (image)
    oskit::ui::UIViewRenderer::writePNG(*image, (std::filesystem::temp_directory_path() / (name + ".png")).string());
  return image;
}

inline bool Near(const oskit::ui::UIColor& a, const oskit::ui::UIColor& b, double tolerance = 0.08) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

inline std::string Describe(const oskit::ui::UIColor& color) {
  return "rgb(" + std::to_string(color.red()) + ", " + std::to_string(color.green()) + ", " +
         std::to_string(color.blue()) + ")";
}

}  // namespace ant_ui_test
