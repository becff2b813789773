#pragma once
// Told around the picture-sharing camera screen, which needs the camera for itself.
class SharePicDelegate {
 public:
  virtual ~SharePicDelegate() = default;
  // True just before the camera screen opens; false once it delivered a picture or was cancelled.
  virtual void SharePicDelegate_ShowCamera(bool aShow) {}
};
