// Writes a picture of the demo table screen: oskit_ui_demo [output.png]
#include <cstdio>

#include "TableScreen.h"
#include "oskit/ui/UIViewRenderer.h"

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "table_screen.png";
  // Held until the end of main, since imageOfScreen() takes no window and has to find this one on
  // the screen.
  std::shared_ptr<oskit::ui::UIWindow> window;
  TableScreen::show(2000, window);
  auto picture = oskit::ui::UIViewRenderer::imageOfScreen();
  // The null test comes first, so *picture is only reached when there is a picture.
  if (!picture || !oskit::ui::UIViewRenderer::writePNG(*picture, path)) {
    std::fprintf(stderr, "could not write %s\n", path);
    return 1;
  }
  std::printf("%s: %d x %d pixels\n", path, picture->pixelWidth(), picture->pixelHeight());
  return 0;
}
