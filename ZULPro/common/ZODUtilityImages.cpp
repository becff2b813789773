// Avatars, solid colours and picture helpers.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "ZULPro/common/UIImageRotate.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/device/AudioServices.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/Utf8Decoder.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/NSStringDrawing.h"
#include "oskit/ui/PangoTextLayout.h"
#include "oskit/ui/UIScreen.h"

using oskit::ui::CGContext;
using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIColor;
using oskit::ui::UIImage;

namespace {

// The position in this table is the user id modulo 5, so a new order changes the colours users
// already have, and a new length needs the same change in getButtonBackgroundColor_withUserId. The
// first entry also serves ids that give no usable index.
constexpr std::uint32_t avatarColours[] = {0x42D662, 0x5E97F6, 0xFF943E, 0xC5CB63, 0xF57452};

// Needed because std::from_chars skips no blanks itself. A text of blanks alone gives its size,
// which is still a valid start for the callers. The cast matters: std::isspace is undefined for a
// negative char, which bytes beyond ASCII can be.
std::size_t leadingBlanks(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

}  // namespace

// The same id gets the same colour each time: " 12" is read as 12, leaves 2 and takes 0xFF943E.
UIColor ZODUtility::getButtonBackgroundColor_withUserId(const std::optional<std::string>& userId)
{
    const std::string text = userId.value_or("");
    const char* first = text.data() + leadingBlanks(text);
    const char* last = text.data() + text.size();
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(first, last, id);
    // The whole rest must be a number that fits 64 bits. An absent or empty id, "12a" and a number
    // too large all take the first colour.
    if (error != std::errc() || end != last) return colorWithRGBHex(avatarColours[0]);
    const std::int64_t remainder = id % 5;  // negative for a negative id
    // The sign of a remainder follows the id in C++, so -7 leaves -2, which must not be used as an
    // index.
    return colorWithRGBHex(remainder < 0 ? avatarColours[0] : avatarColours[remainder]);
}

std::shared_ptr<UIImage> ZODUtility::imageWithInitials_backgroundColor_textColor_font_imageWidth(
    const std::optional<std::string>& text, const UIColor& background, const UIColor& textColor,
    const oskit::ui::UIFont& font, double width)
{
    using namespace oskit::ui;
    if (!text) return nullptr;
    // Measured with the same font that draws the text below; another one would put the letters off
    // centre.
    const CGRect box = NSStringDrawing::boundingRectWithSize_options_attributes(
        *text, {width, width}, NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading, font);
    // The width is in points and the bitmap takes the screen's scale, so that the letters stay
    // sharp on dense screens.
    const auto context = CGContext::createBitmap({width, width}, UIScreen::mainScreen().scale());
    if (!context) return nullptr;
    // Clipped to the inscribed circle first: the square is never drawn outside it.
    context->addEllipseInRect({{0, 0}, {width, width}});
    context->clip();
    context->setFillColor(background);
    context->fillRect({{0, 0}, {width, width}});
    // The origin of the measured box counts too, since it need not be zero. For a width of 40 and
    // a box of 16 by 20 at the origin, the middle is (8, 10) and the text is drawn at (12, 10).
    const double midX = box.origin.x + box.size.width / 2;
    const double midY = box.origin.y + box.size.height / 2;
    // The clip is still in force, so a text wider than the disc is cut at its edge.
    context->drawText_atPoint(*text, {width / 2 - midX, width / 2 - midY}, font, textColor);
    return context->makeImage();
}

// Empty for an absent name and when no first character can be decoded.
std::string ZODUtility::initialsOfName(const std::optional<std::string>& name)
{
    if (!name) return "";
    oskit::Utf8Decoder decoder(*name);
    char32_t character = 0;
    if (!decoder.next(character)) return "";
    // After one step the decoder's offset is the length of the first character in bytes, which is
    // what substr counts: 1 for "Z", 4 for an emoji.
    return name->substr(0, decoder.offset());
}

std::shared_ptr<UIImage> ZODUtility::imageFromColor_andSize(const UIColor& color, CGSize size)
{
    return UIImage::imageWithColor(color, size, 1);
}

UIColor ZODUtility::colorWithRGBHex(std::uint32_t hex)
{
    // Drops the top byte, so a value with bits there, such as 0xFF42D662, gives the same colour as
    // 0x42D662.
    return UIColor::colorWithRGBHex(hex & 0xFFFFFF);
}

std::optional<UIColor> ZODUtility::colorWithHexString(const std::string& text)
{
    std::size_t at = leadingBlanks(text);
    // In base 16 std::from_chars takes no prefix: left in place, "0xFF943E" would be read as 0 and
    // stop at the "x". The compare is valid even when only blanks were found, as a start equal to
    // the size is allowed.
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) at += 2;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value, 16);
    // The end stays at the start when no digit was read, as for "#FF943E", "0x" alone or an empty
    // text. Text after the digits is ignored.
    if (end == text.data() + at) return std::nullopt;
    // Too many digits saturate, as the platform's scanner does.
    return colorWithRGBHex(error == std::errc::result_out_of_range ? 0xFFFFFFFFu : value);
}

std::shared_ptr<UIImage> ZODUtility::fixOrientation(const std::shared_ptr<UIImage>& image)
{
    return UIImageRotate::fixOrientation(image);
}

std::shared_ptr<UIImage> ZODUtility::scaleAndRotateImage(const std::shared_ptr<UIImage>& image)
{
    constexpr double longest = 320;
    if (!image) return nullptr;
    // Turned upright before measuring, because a quarter turn swaps width and height.
    const std::shared_ptr<UIImage> upright = UIImageRotate::fixOrientation(image);
    double width = upright->pixelWidth();
    double height = upright->pixelHeight();
    // Works in pixels: 4000 by 3000 has the ratio 1.33 and becomes 320 by 240, 3000 by 4000
    // becomes 240 by 320. A picture within the limit is redrawn at its own size, never enlarged.
    if (width > longest || height > longest) {
        const double ratio = width / height;
        if (ratio > 1) {
            width = longest;
            height = std::round(longest / ratio);
        } else {
            height = longest;
            width = std::round(longest * ratio);
        }
    }
    // Scale 1 makes one unit one pixel, so the limit holds on every screen.
    const auto context = CGContext::createBitmap({width, height}, 1);
    if (!context) return nullptr;
    context->drawImage_inRect(*upright, {{0, 0}, {width, height}});
    return context->makeImage();
}

// Draws the picture into the full size, so its proportions change when those of the size differ;
// the method for a minimum size below crops instead.
std::shared_ptr<UIImage> ZODUtility::imageWith2xImage_scaledToSize(const UIImage& image, CGSize size)
{
    const auto context = CGContext::createBitmap(size, oskit::ui::UIScreen::mainScreen().scale());
    if (!context) return nullptr;
    context->drawImage_inRect(image, {{0, 0}, size});
    return context->makeImage();
}

std::shared_ptr<UIImage> ZODUtility::imageWithFile_scaledToSize(const std::string& name, CGSize size)
{
    const auto image = UIImage::imageNamed(name);
    return image ? imageWith2xImage_scaledToSize(*image, size) : nullptr;
}

std::shared_ptr<UIImage> ZODUtility::imageByScalingProportionallyToMinimumSize_targetSize(
    const std::shared_ptr<UIImage>& image, CGSize size)
{
    const std::shared_ptr<UIImage> upright = UIImageRotate::fixOrientation(image);
    if (!upright) return nullptr;
    const CGSize source = upright->size();
    // Both sides are divisors below.
    if (source.width <= 0 || source.height <= 0) return nullptr;
    const auto context = CGContext::createBitmap(size, oskit::ui::UIScreen::mainScreen().scale());
    if (!context) return nullptr;
    // The larger factor covers the target, where the smaller would leave bands. For a source of
    // 400 by 200 and a target of 100 by 100 it is 0.5, so the picture is drawn 200 by 100 from
    // (-50, 0) and the bitmap cuts off 50 on each side.
    const double factor = std::max(size.width / source.width, size.height / source.height);
    const CGSize scaled{source.width * factor, source.height * factor};
    context->drawImage_inRect(*upright, {{(size.width - scaled.width) / 2, (size.height - scaled.height) / 2}, scaled});
    return context->makeImage();
}

// Crops to the centre rather than stretching, despite the plain name.
std::shared_ptr<UIImage> ZODUtility::imageWithImage_scaledToSize(const std::shared_ptr<UIImage>& image, CGSize size)
{
    return imageByScalingProportionallyToMinimumSize_targetSize(image, size);
}

std::shared_ptr<UIImage> ZODUtility::addImageWithText_text_andRect_andFont(const std::shared_ptr<UIImage>& image,
                                                                           const std::string& text, CGRect rect,
                                                                           const oskit::ui::UIFont& font)
{
    const std::shared_ptr<UIImage> upright = UIImageRotate::fixOrientation(image);
    if (!upright) return nullptr;
    const CGSize size = upright->size();
    // The picture's own scale, not the screen's, keeps its size in pixels. The rectangle is
    // therefore in points of the upright picture.
    const auto context = CGContext::createBitmap(size, upright->scale());
    if (!context) return nullptr;
    context->drawImage_inRect(*upright, {{0, 0}, size});
    oskit::ui::TextStyle style;
    style.font = font;
    style.color = UIColor::whiteColor();
    style.alignment = oskit::ui::NSTextAlignment::center;
    context->drawText_inRect(oskit::ui::NSAttributedString(text), rect, style);
    return context->makeImage();
}

std::shared_ptr<UIImage> ZODUtility::stretchImage_withLeftCapWidth_topCapHeight_capInsets_resizingMode(
    const UIImage& image, int leftCap, int topCap, oskit::ui::UIEdgeInsets insets, oskit::ui::UIImageResizingMode mode)
{
    // Compared as a number, since as text "10" would sort before "6".
    const int major = oskit::NumberText::intValue(oskit::device::UIDevice::currentDevice().systemVersion());
    if (major >= 6) return image.resizableImageWithCapInsets_resizingMode(insets, mode);
    // On version 5 the mode asked for has no effect and the picture is tiled. The insets count
    // from version 5 on, the two caps only before it, so callers have to give both.
    if (major == 5) return image.resizableImageWithCapInsets_resizingMode(insets, oskit::ui::UIImageResizingMode::tile);
    return image.stretchableImageWithLeftCapWidth_topCapHeight(leftCap, topCap);
}

void ZODUtility::vibrateDevice()
{
    oskit::device::AudioServices::AudioServicesPlaySystemSound(oskit::device::kSystemSoundID_Vibrate);
}
