#pragma once
// The system's menu of document sources: choosing one hands the delegate a document picker for
// it (the user's side is chooseSource).
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIDocumentPickerViewController.h"

namespace oskit::ui {

class UIDocumentMenuViewController;

class UIDocumentMenuDelegate {
 public:
  virtual ~UIDocumentMenuDelegate() = default;
  virtual void documentMenu_didPickDocumentPicker(UIDocumentMenuViewController& menu,
                                                  const std::shared_ptr<UIDocumentPickerViewController>& picker) {}
  virtual void documentMenuWasCancelled(UIDocumentMenuViewController& menu) {}
};

class UIDocumentMenuViewController : public UIViewController {
  OSKIT_CLASS(UIDocumentMenuViewController, UIViewController)

 public:
  UIDocumentMenuViewController(std::vector<std::string> documentTypes, UIDocumentPickerMode mode)
      : documentTypes_(std::move(documentTypes)), mode_(mode) {}

  void setDelegate(std::weak_ptr<UIDocumentMenuDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::string>& documentTypes() const { return documentTypes_; }

  // The user's side: a source was chosen (its picker goes to the delegate), or the menu closed.
  void chooseSource();
  void cancel();

 private:
  std::vector<std::string> documentTypes_;
  UIDocumentPickerMode mode_;
  std::weak_ptr<UIDocumentMenuDelegate> delegate_;
};

}  // namespace oskit::ui
