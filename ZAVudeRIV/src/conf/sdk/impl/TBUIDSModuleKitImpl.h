#pragma once
// The document-share kit: where the annotation view hangs while a shared document is shown, and sharing pictures.
#include <cstdint>
#include <memory>
#include <string>

#include "oskit/ui/UIView.h"

class TBUIAntModuleKitImpl;

class TBUIDSModuleKitImpl {
 public:
  // The module kit owns this kit and outlives it.
  explicit TBUIDSModuleKitImpl(TBUIAntModuleKitImpl* antModuleKit) : antModuleKit_(antModuleKit) {}

  // Moves the one annotation view of the meeting under the parent.
  void setDocShareViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent);
  std::shared_ptr<oskit::ui::UIView> docShareView() const;

  // Shares a picture file as a one-page document.
  int64_t sharePicture_Width_Height(const std::string& path, int64_t width, int64_t height);
  int64_t isSuperMaxDocumentAmount();

 private:
  TBUIAntModuleKitImpl* antModuleKit_;
};
