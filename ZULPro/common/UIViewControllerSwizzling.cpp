/*
 * Registers two functions that run ahead of view controller presentation and dismissal. Before
 * presenting, the platform image picker gets the app's bar colours and a system picker hides
 * LoginModel's watermark; when a system picker is dismissed, its completion is wrapped so that the
 * watermark returns. Both sides use isSystemPicker as their test.
 */
#include "ZULPro/common/UIViewControllerSwizzling.h"

#include <string>

#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {

// Only the platform's own image picker is restyled; a subclass keeps its own look.
void styleImagePickerBar(UIViewController& presented)
{
    auto* picker = dynamic_cast<UIImagePickerController*>(&presented);
    // The cast succeeds for subclasses as well, so the exact class name has the last word.
    if (!picker || std::string(presented.className()) != "UIImagePickerController") return;
    const auto& bar = picker->navigationBar();
    const UIColor blue = AppLook::blueColor();
    // Clears the bar's tint first; below system version 7.0 it stays cleared and the blue comes
    // from the background image alone.
    bar->setBarTintColor(std::nullopt);
    bar->setShadowImage(nullptr);
    bar->setBackgroundImage(
        ZODUtility::imageFromColor_andSize(blue, CGSizeMake(UIScreen::mainScreen().bounds().size.width, 64)));
    bar->setTintColor(UIColor::whiteColor());
    bar->setTitleTextAttributes(UIFont::systemFontOfSize(17), UIColor::whiteColor());
    bar->setBarStyle(UIBarStyle::black);
    bar->setTranslucent(false);
    if (oskit::NumberText::doubleValue(oskit::device::UIDevice::currentDevice().systemVersion()) >= 7.0)
        bar->setBarTintColor(blue);
}

void beforePresenting(UIViewController&, UIViewController& presented, bool, UIViewController::Completion&)
{
    styleImagePickerBar(presented);
    if (UIViewControllerSwizzling::isSystemPicker(presented)) LoginModel::sharedInstance()->hideWaterMarkView();
}

// The watermark comes back once a picker has gone, before the caller's own completion runs.
void beforeDismissing(UIViewController& receiver, bool, UIViewController::Completion& completion)
{
    if (!UIViewControllerSwizzling::isSystemPicker(receiver)) return;
    // The hook changes the completion through its reference: the caller's own is moved into the
    // wrapper, which then takes its place. The caller may have given none, hence the test before
    // the call.
    completion = [callers = std::move(completion)] {
        LoginModel::sharedInstance()->showWaterMarkView();
        if (callers) callers();
    };
}

} // namespace

void UIViewControllerSwizzling::install()
{
    // Neither hook takes effect until this call has been made.
    UIViewController::setPresentationHooks(beforePresenting, beforeDismissing);
}

bool UIViewControllerSwizzling::isSystemPicker(const UIViewController& controller)
{
    return controller.isKindOfClass("UIImagePickerController") || controller.isKindOfClass("UIDocumentMenuViewController") ||
           controller.isKindOfClass("UIDocumentPickerViewController");
}
