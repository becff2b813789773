/*
 * Asks the user to confirm or refuse a login on the desktop client. "Login" hands guid_ to the
 * messaging facade and then leaves; "Cancel login" and "Close" share one handler that leaves
 * without sending anything. Both ways return to the first board of the stack.
 */
#include "ZULPro/view/login/QRCodeBoard_iPhone.h"

#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {
constexpr CGFloat kPictureTop = 60;
constexpr CGFloat kPictureHeight = 149;
constexpr CGFloat kNotchedBottomBar = 34;

CGFloat screenHeight()
{
    const CGFloat height = UIScreen::mainScreen().bounds().size.height;
    // The bottom bar is taken off here, so the buttons placed from the bottom keep clear of it on
    // notched screens.
    return AppLook::isNotchedScreen() ? height - kNotchedBottomBar : height;
}
} // namespace

void QRCodeBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitleString(L("Login with QR code"));
    // The handler is stored in the board's own navigation item, and a strong pointer there would
    // keep the board alive.
    std::weak_ptr<QRCodeBoard_iPhone> weak = std::static_pointer_cast<QRCodeBoard_iPhone>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(
        std::make_shared<UIBarButtonItem>(L("Close"), UIBarButtonItemStyle::plain, [weak](UIBarButtonItem&) {
            if (auto board = weak.lock()) board->cancelBtnClick();
        }));

    const CGFloat middle = UIScreen::mainScreen().bounds().size.width * 0.5;
    auto picture = std::make_shared<UIImageView>(CGRectMake(middle - 100, kPictureTop, 200, kPictureHeight));
    picture->setImage(UIImage::imageNamed("qrcode_login"));
    view()->addSubview(picture);

    auto label = std::make_shared<UILabel>(CGRectMake(middle - 100, kPictureTop + kPictureHeight + 20, 200, 60));
    label->setTextAlignment(NSTextAlignment::center);
    // Zero lifts the line limit, so a longer translation can wrap within the 60 point height.
    label->setNumberOfLines(0);
    label->setText(L("Confirm your login on desktop client"));
    view()->addSubview(label);

    // The last number is the gap from the bottom, so the larger one puts "Login" 70 points above
    // "Cancel login", leaving 30 between the two 40 point buttons.
    createButton(L("Login"), 0x136AD5, 160, &QRCodeBoard_iPhone::loginBtnClick);
    createButton(L("Cancel login"), 0x888888, 90, &QRCodeBoard_iPhone::cancelBtnClick);
}

void QRCodeBoard_iPhone::createButton(const std::string& title, std::uint32_t colour, CGFloat bottomGap,
                                      void (QRCodeBoard_iPhone::*action)())
{
    const CGFloat middle = UIScreen::mainScreen().bounds().size.width * 0.5;
    const UIColor color = UIColor::colorWithRGBHex(colour);
    auto button = UIButton::buttonWithType(UIButtonType::custom);
    // On a screen 568 high without a notch, a gap of 160 gives 568 - 160 - 64 = 344, and a gap of
    // 90 gives 414.
    button->setFrame(CGRectMake(middle - 100, screenHeight() - bottomGap - 64, 200, 40));
    // One colour serves border and title, which tells the two buttons apart without a filled
    // background.
    ZODUtility::setViewCornerWithRadius_borderWidth_borderColor_inView(5, 2, color, *button);
    button->setTitle_forState(title, UIControlStateNormal);
    button->setTitleColor_forState(color, UIControlStateNormal);
    button->addTarget_action_forControlEvents(std::static_pointer_cast<QRCodeBoard_iPhone>(shared_from_this()), action,
                                              UIControlEventTouchUpInside);
    view()->addSubview(button);
}

// The facade answers offline sessions with a refusal; the board returns all the same.
void QRCodeBoard_iPhone::loginBtnClick()
{
    XJIM::getInstance().sendScanQRCodeToLoginWithGuid(guid_);
    // Runs right after the request without waiting for an outcome. Without a stack the board stays
    // where it is.
    if (auto* board = stack()) board->popToFirstBoardAnimated(true);
}

void QRCodeBoard_iPhone::cancelBtnClick()
{
    // Going to the first board rather than one step back also removes any boards between it and
    // this one.
    if (auto* board = stack()) board->popToFirstBoardAnimated(true);
}
