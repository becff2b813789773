/*
 * Hands out one shared pasteboard, created on first use and kept for the life of the process.
 */
#include "oskit/ui/UIPasteboard.h"

namespace oskit::ui {

UIPasteboard& UIPasteboard::generalPasteboard() {
  static UIPasteboard pasteboard;
  return pasteboard;
}

}  // namespace oskit::ui
