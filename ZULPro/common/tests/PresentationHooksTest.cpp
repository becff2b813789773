// The hooks in front of presentations: pickers hide the watermark until they themselves are
// dismissed, and only the platform's image picker wears the blue bar.

#include <gtest/gtest.h>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UIViewControllerSwizzling.h"
#include "oskit/device/UIDevice.h"
#include "oskit/ui/UIDocumentPickerViewController.h"
#include "oskit/ui/UIDocumentMenuViewController.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/tests/UIKitFixture.h"

using namespace oskit::ui;

namespace {

// A picker that is a UIImagePickerController but not of exactly that class, used to show which
// hooks go by the exact class and which also take subclasses.
class CroppingPicker : public UIImagePickerController {
    OSKIT_CLASS(CroppingPicker, UIImagePickerController)
};

// Starts its tests with the hooks installed and a watermark on show. The model and the hooks are
// shared by the whole process, so TearDown undoes both.
class PresentationHooksTest : public UIKitFixture {
protected:
    void SetUp() override
    {
        UIKitFixture::SetUp();
        window->setRootViewController(root);
        UIViewControllerSwizzling::install();
        auto info = std::make_shared<XJLoginInfo>();
        info->setCFlag(0x200);  // an account with the watermark
        // The login info and the name are in place before the watermark is asked for, as the
        // account's flag allows it.
        model->setLoginInfo(info);
        model->setUserName("ann");
        model->showWaterMarkView();
        // A fatal failure here makes gtest skip the test body, which would mean nothing without a
        // watermark at the start.
        ASSERT_TRUE(model->wmView());
    }
    void TearDown() override
    {
        model->hideWaterMarkView();
        model->setLoginInfo(nullptr);
        // Empty hooks take the place of the installed ones, so later presentations run without
        // them.
        UIViewController::setPresentationHooks({}, {});
        UIKitFixture::TearDown();
    }

    // Presents with animation and moves the virtual clock on by a second, so the transition is
    // over when the caller checks the result.
    void present(const std::shared_ptr<UIViewController>& controller)
    {
        root->presentViewController_animated_completion(controller, true);
        advance(1000);
    }

    // The model holds a watermark view only while it is shown, so a null pointer means hidden.
    bool watermarkShown() const { return model->wmView() != nullptr; }

    std::shared_ptr<LoginModel> model = LoginModel::sharedInstance();
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
};

TEST_F(PresentationHooksTest, ADocumentPickerHidesTheWatermarkUntilItDismissesItself)
{
    auto picker = std::make_shared<UIDocumentPickerViewController>(std::vector<std::string>{"public.data"},
                                                                   UIDocumentPickerMode::importMode);
    present(picker);
    EXPECT_FALSE(watermarkShown());
    // Counting proves that the caller's completion really ran, and only once. Otherwise the
    // expectation inside it could be skipped unnoticed.
    int completions = 0;
    picker->dismissViewControllerAnimated_completion(true, [&] {
        EXPECT_TRUE(watermarkShown());  // back before the caller's own completion
        ++completions;
    });
    EXPECT_FALSE(watermarkShown());  // only once the dismissal has finished
    advance(1000);
    EXPECT_TRUE(watermarkShown());
    EXPECT_EQ(completions, 1);

    // Dismissed through its presenter, the watermark stays hidden.
    auto menu = std::make_shared<UIDocumentMenuViewController>(std::vector<std::string>{"public.data"},
                                                               UIDocumentPickerMode::importMode);
    present(menu);
    // The call goes to the presenter this time, not to the picker itself, and that does not bring
    // the watermark back.
    root->dismissViewControllerAnimated_completion(true);
    advance(1000);
    EXPECT_FALSE(watermarkShown());
}

TEST_F(PresentationHooksTest, OnlyThePlatformsImagePickerIsRestyledButEveryPickerHidesTheWatermark)
{
    auto subclass = std::make_shared<CroppingPicker>();
    present(subclass);
    EXPECT_FALSE(watermarkShown());
    // The subclass hides the watermark but keeps its plain bar.
    EXPECT_EQ(subclass->navigationBar()->backgroundImage(), nullptr);
    subclass->dismissViewControllerAnimated_completion(true);  // no completion: the watermark alone
    advance(1000);
    EXPECT_TRUE(watermarkShown());

    auto picker = std::make_shared<UIImagePickerController>();
    present(picker);
    const auto& bar = picker->navigationBar();
    ASSERT_TRUE(bar->backgroundImage());
    // The bar's picture is as wide as the screen and 64 points high, in the same blue as the tint.
    EXPECT_EQ(bar->backgroundImage()->size(), CGSizeMake(375, 64));
    EXPECT_EQ(bar->backgroundImage()->colorAtPixel(1, 1).rgbHex(), 0x1B6ACDu);
    EXPECT_EQ(bar->barTintColor()->rgbHex(), 0x1B6ACDu);
    EXPECT_EQ(bar->titleColor(), UIColor::whiteColor());
    EXPECT_EQ(bar->barStyle(), UIBarStyle::black);
    EXPECT_FALSE(bar->isTranslucent());
}

TEST_F(PresentationHooksTest, OtherControllersChangeNothing)
{
    auto other = std::make_shared<UIViewController>();
    bool done = false;
    // The caller's own completion must still run for a controller the hooks do not care about.
    root->presentViewController_animated_completion(other, true, [&] { done = true; });
    advance(1000);
    EXPECT_TRUE(done);
    EXPECT_TRUE(watermarkShown());
    // Dismissing must leave the watermark alone as well, and the presenter must end up with
    // nothing presented.
    other->dismissViewControllerAnimated_completion(true);
    advance(1000);
    EXPECT_TRUE(watermarkShown());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
