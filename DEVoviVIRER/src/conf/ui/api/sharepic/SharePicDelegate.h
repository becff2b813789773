#pragma once

// Told when the camera screen takes the camera (true) and when it gives it back (false).
class SharePicDelegate {
 public:
  virtual ~SharePicDelegate() = default;
  virtual void SharePicDelegate_ShowCamera(bool shown) {}
};
