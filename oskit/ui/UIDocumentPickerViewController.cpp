#include "oskit/ui/UIDocumentPickerViewController.h"

namespace oskit::ui {

// The system closes the picker itself on a pick or a cancel.
void UIDocumentPickerViewController::pickDocumentAtURL(const std::string& url) {
  auto keep = shared_from_this();
  if (presentingViewController()) dismissViewControllerAnimated_completion(true);
  if (auto d = delegate_.lock()) d->documentPicker_didPickDocumentAtURL(*this, url);
}

void UIDocumentPickerViewController::cancel() {
  auto keep = shared_from_this();
  if (presentingViewController()) dismissViewControllerAnimated_completion(true);
  if (auto d = delegate_.lock()) d->documentPickerWasCancelled(*this);
}

}  // namespace oskit::ui
