/*
 * Passes the user's choice or cancellation to the weakly held delegate, keeping the menu alive
 * during the call even if its owner drops it.
 */
#include "oskit/ui/UIDocumentMenuViewController.h"

namespace oskit::ui {

void UIDocumentMenuViewController::chooseSource() {
  auto keep = shared_from_this();
  if (auto d = delegate_.lock())
    d->documentMenu_didPickDocumentPicker(*this, std::make_shared<UIDocumentPickerViewController>(documentTypes_, mode_));
}

void UIDocumentMenuViewController::cancel() {
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->documentMenuWasCancelled(*this);
}

}  // namespace oskit::ui
