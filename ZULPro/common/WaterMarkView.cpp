/*
 * Builds a see-through overlay that repeats the user's names at a slant. The constructor sizes a
 * square image view and then calls setWaterMarkString, which reads the names from LoginModel, has
 * blankImageWithSize_text draw them and turns the image view. The names are read at that call and
 * not followed afterwards.
 */
#include "ZULPro/common/WaterMarkView.h"

#include <cmath>
#include <numbers>

#include "ZULPro/common/LoginModel.h"
#include "oskit/ui/NSStringDrawing.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIGraphics.h"

using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIImage;

namespace {

constexpr double kFontSize = 14;
constexpr double kColumnGap = 50;
constexpr double kRowPitch = 100;
constexpr double kOpacity = 0.5;
constexpr double kGrey = 0xAE / 255.0;

oskit::ui::UIFont textFont()
{
    return oskit::ui::UIFont::systemFontOfSize(kFontSize);
}

}  // namespace

WaterMarkView::WaterMarkView(CGRect frame)
    : UIView(frame)
{
    const float width = float(frame.size.width), height = float(frame.size.height);
    // A 300 by 400 frame gives a diagonal of 500 and an image view at (-100, -50), whose centre
    // (150, 200) is the frame's own.
    const double diagonal = std::sqrt(width * width + height * height);
    imageView_ = std::make_shared<oskit::ui::UIImageView>(
        CGRect{{(width - diagonal) / 2, (height - diagonal) / 2}, {diagonal, diagonal}});
    addSubview(imageView_);
    setUserInteractionEnabled(false);
    setAlpha(kOpacity);
    setBackgroundColor(oskit::ui::UIColor::clearColor());
    setOpaque(false);
    setWaterMarkString();
}

void WaterMarkView::setWaterMarkString()
{
    const auto model = LoginModel::sharedInstance();
    const std::string userName = model->userName().value_or("");
    if (userName.empty()) return;
    const std::string text = model->userNameReal().value_or("") + " " + userName;
    imageView_->setImage(blankImageWithSize_text(imageView_->frame().size, text));
    imageView_->setTransform(oskit::ui::CGAffineTransform::makeRotation(-std::numbers::pi / 4));
}

std::shared_ptr<UIImage> WaterMarkView::blankImageWithSize_text(CGSize size, const std::string& text)
{
    const oskit::ui::UIFont font = textFont();
    const CGSize textSize = oskit::ui::NSStringDrawing::sizeWithFont(text, font);
    oskit::ui::UIGraphicsBeginImageContextWithOptions(size, false, 0);
    oskit::ui::CGContext* context = oskit::ui::UIGraphicsGetCurrentContext();
    if (!context) {
        // The begin call is balanced even when it gave no context, so the stack of image contexts
        // stays even.
        oskit::ui::UIGraphicsEndImageContext();
        return nullptr;
    }
    // Text measuring 0 would make the divisions below infinite, and converting that to long is
    // undefined.
    if (textSize.width > 0 && textSize.height > 0) {
        const double side = std::floor(std::max(size.width, size.height));
        // These counts ignore the gaps and are upper bounds; the breaks below do the real cut.
        // With a 500 square and text 100 by 20 they are 5 and 25, yet columns at 0, 150, 300 and
        // 450 and rows at 0 to 400 are drawn: 4 by 5.
        const auto columns = long(side / textSize.width);
        const auto rows = long(side / textSize.height);
        const oskit::ui::UIColor colour(kGrey, kGrey, kGrey, 1);
        for (long i = 0; i < columns; ++i) {
            const double x = (textSize.width + kColumnGap) * double(i);
            if (x >= size.width) break;  // nothing of this column lands in the picture
            for (long j = 0; j < rows; ++j) {
                const double y = kRowPitch * double(j);
                if (y >= size.height) break;
                context->drawText_atPoint(text, {x, y}, font, colour);
            }
        }
    }
    auto image = oskit::ui::UIGraphicsGetImageFromCurrentImageContext();
    oskit::ui::UIGraphicsEndImageContext();
    return image;
}

oskit::ui::UIView* WaterMarkView::hitTest(oskit::ui::CGPoint point)
{
    UIView* hit = UIView::hitTest(point);
    // Only a hit on the overlay itself becomes null; one on a subview is passed on as the base
    // class found it.
    return hit == this ? nullptr : hit;
}
