#pragma once
// The conference toolbar kit as the app sees it: the six buttons, which the app lays out and may
// add actions of its own to.
#include <cstdint>
#include <memory>
#include <vector>

namespace oskit::ui {
class UIButton;
}

class TBUIConfToolbarModuleKit {
 public:
  virtual ~TBUIConfToolbarModuleKit() = default;
  // Microphone, camera, raise hand, new whiteboard, share a photo, document list.
  virtual std::vector<std::shared_ptr<oskit::ui::UIButton>> createItems(int64_t unused) = 0;
  virtual bool destroyItems() = 0;
};
