#pragma once
// Makes the picture of a QR code: one pixel per module, black on white, inside the standard quiet
// zone of four modules, with the medium error correction a generator uses unless told otherwise.
// Screens scale it up without smoothing.
#include <memory>
#include <string>

namespace oskit::ui {

class UIImage;

class QRCodeGenerator {
 public:
  static constexpr int kQuietZoneModules = 4;

  // Nothing when the payload does not fit in a QR code.
  static std::shared_ptr<UIImage> imageForMessage(const std::string& payload);
};

}  // namespace oskit::ui
