/*
 * Shows a user's card with picture, name, department and a QR code built from the user's ssid and
 * ID. The user has to be set before the views are created, because createView reads it once and
 * setUser does not refresh anything. createView lays out the backdrop and card first, then the
 * avatar, labels and code are added to that card. The code is generated as a small image of
 * modules and enlarged by sharpPicture before it is shown.
 */
#include "ZULPro/view/login/MyQRCodeBoard_iPhone.h"

#include <cairo.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/login/QRCodePayload.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/QRCodeGenerator.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {
constexpr CGFloat kCardWidth = 280;
constexpr CGFloat kCardHeight = 383;
constexpr CGFloat kCardAvatarSide = 62;
constexpr CGFloat kCodeSide = 220;

// The code's modules drawn as sharp squares at the given size: a module is never smoothed into
// its neighbours, which a reader would see as grey.
std::shared_ptr<UIImage> sharpPicture(const UIImage& modules, CGFloat side)
{
    // The bitmap takes the screen's scale so that the code is drawn at the display's own
    // resolution. When no context can be made, the result is null.
    auto context = CGContext::createBitmap(CGSizeMake(side, side), UIScreen::mainScreen().scale(), true);
    if (!context) return nullptr;
    cairo_t* cr = context->cairo();
    cairo_save(cr);
    // Stretches the module image to fill the square: an image 44 pixels wide at side 220 is drawn
    // 5 units per pixel.
    cairo_scale(cr, side / modules.pixelWidth(), side / modules.pixelHeight());
    cairo_set_source_surface(cr, modules.CGImage(), 0, 0);
    // The filter belongs to the source pattern, and setting a source surface makes a new pattern,
    // so this has to follow that call. Cairo's default filter would blend neighbouring modules.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    return context->makeImage();
}
} // namespace

void MyQRCodeBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitleString(L("My QR Code"));
    createView();
}

void MyQRCodeBoard_iPhone::createView()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    const CGFloat width = screen.size.width, height = screen.size.height;
    auto backdrop = std::make_shared<UIView>(CGRectMake(0, 0, width, view()->bounds().size.height - 64));
    backdrop->setBackgroundColor(UIColor::blackColor().colorWithAlphaComponent(0.7));
    view()->addSubview(backdrop);

    const CGFloat bottomBar = AppLook::isNotchedScreen() ? 34 : 0;
    // Centres the card in the height left after 64 and the bottom bar. On a 320 by 568 screen
    // without a notch it stands at x = 20 and y = (568 - 64 - 383) * 0.5 = 60.5.
    card_ = std::make_shared<UIView>(CGRectMake((width - kCardWidth) * 0.5, (height - bottomBar - 64 - kCardHeight) * 0.5,
                                                kCardWidth, kCardHeight));
    card_->setBackgroundColor(UIColor::whiteColor());
    card_->layer().cornerRadius = 10;
    backdrop->addSubview(card_);
    // Without a user the card stays empty, and the three methods below may rely on user_ being
    // set.
    if (!user_) return;
    createAvatar();
    createLabels();
    createCode();
}

void MyQRCodeBoard_iPhone::createAvatar()
{
    avatarView_ = std::make_shared<UIImageView>(CGRectMake(30, 20, kCardAvatarSide, kCardAvatarSide));
    // Half the side makes the square a circle, and clipping is what cuts the picture to it.
    avatarView_->layer().cornerRadius = kCardAvatarSide / 2;
    avatarView_->setClipsToBounds(true);
    auto initials = ZODUtility::imageWithInitials_backgroundColor_textColor_font_imageWidth(
        ZODUtility::initialsOfName(user_->name()), ZODUtility::getButtonBackgroundColor_withUserId(user_->ID()),
        UIColor::whiteColor(), UIFont::systemFontOfSize(17), kCardAvatarSide / 2);
    // The initials serve twice: as the placeholder while a picture loads, and as the final image
    // when the user has no picture address.
    if (const auto url = UIImageViewXJIM::pictureURL(user_->pic()))
        UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(*url, avatarView_, initials);
    else
        avatarView_->setImage(initials);
    card_->addSubview(avatarView_);
}

void MyQRCodeBoard_iPhone::createLabels()
{
    auto name = std::make_shared<UILabel>(CGRectMake(100, 25, 180, 25));
    name->setText(user_->name().value_or(""));
    card_->addSubview(name);

    departmentLabel_ = std::make_shared<UILabel>(CGRectMake(100, 55, 180, 25));
    departmentLabel_->setTextColor(UIColor::lightGrayColor());
    departmentLabel_->setText(departmentText());
    card_->addSubview(departmentLabel_);
}

// The unit the user's record names, else the first unit the user belongs to.
std::string MyQRCodeBoard_iPhone::departmentText() const
{
    auto unit = XJDataHelper::getOrgByID(user_->deptID());
    if (!unit) {
        const auto units = XJDataHelper::getAllOrgsByUserID(user_->ID());
        if (!units.empty()) unit = units.front();
    }
    // A user without any unit gets an empty label, while a unit without a name still shows the
    // word and the colon.
    if (!unit) return {};
    return L("Department") + ":" + unit->name().value_or("");
}

void MyQRCodeBoard_iPhone::createCode()
{
    codeView_ = std::make_shared<UIImageView>(CGRectMake(30, 100, kCodeSide, kCodeSide));
    // A missing ssid or ID goes into the payload as empty text, so a code is still requested.
    const std::string payload = QRCodePayload::userCard(user_->ssid().value_or(""), user_->ID().value_or(""));
    // If no code can be generated, the view stays blank but still takes its place, since the
    // caption is positioned from its frame: 100 + 220 + 20 = 340.
    if (auto modules = QRCodeGenerator::imageForMessage(payload)) codeView_->setImage(sharpPicture(*modules, kCodeSide));
    card_->addSubview(codeView_);

    auto caption = std::make_shared<UILabel>(CGRectMake(10, codeView_->frame().maxY() + 20, 260, 20));
    caption->setFont(UIFont::systemFontOfSize(15));
    caption->setTextAlignment(NSTextAlignment::center);
    caption->setText(L("Scan to add friend"));
    card_->addSubview(caption);
}
