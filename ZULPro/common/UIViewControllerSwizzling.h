#pragma once
// The hooks in front of every presentation and dismissal of the app: the system pickers (image
// picker, document menu and picker) never show the watermark, and the image picker wears the
// app's blue navigation bar. Installed once when the app loads.

namespace oskit::ui {
class UIViewController;
}

class UIViewControllerSwizzling {
public:
    static void install();

    // The image picker, the document menu and the document picker, and their subclasses.
    static bool isSystemPicker(const oskit::ui::UIViewController& controller);
};
