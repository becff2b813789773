/*
 * Provides the shared screen object, built on the first call.
 */
#include "oskit/ui/UIScreen.h"

namespace oskit::ui {

UIScreen& UIScreen::mainScreen() {
  static UIScreen screen;
  return screen;
}

}  // namespace oskit::ui
