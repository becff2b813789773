#pragma once
// The system's document picker: the user (a test) picks a file of the given types or cancels;
// the picker closes itself and the delegate hears it.
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIViewController.h"

namespace oskit::ui {

class UIDocumentPickerViewController;

class UIDocumentPickerDelegate {
 public:
  virtual ~UIDocumentPickerDelegate() = default;
  virtual void documentPicker_didPickDocumentAtURL(UIDocumentPickerViewController& picker, const std::string& url) {}
  virtual void documentPickerWasCancelled(UIDocumentPickerViewController& picker) {}
};

enum class UIDocumentPickerMode { importMode, open, exportToService, moveToService };

class UIDocumentPickerViewController : public UIViewController {
  OSKIT_CLASS(UIDocumentPickerViewController, UIViewController)

 public:
  UIDocumentPickerViewController(std::vector<std::string> documentTypes, UIDocumentPickerMode mode)
      : documentTypes_(std::move(documentTypes)), mode_(mode) {}

  const std::vector<std::string>& documentTypes() const { return documentTypes_; }
  UIDocumentPickerMode mode() const { return mode_; }
  void setDelegate(std::weak_ptr<UIDocumentPickerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The user's side
  void pickDocumentAtURL(const std::string& url);
  void cancel();

 private:
  std::vector<std::string> documentTypes_;
  UIDocumentPickerMode mode_;
  std::weak_ptr<UIDocumentPickerDelegate> delegate_;
};

}  // namespace oskit::ui
