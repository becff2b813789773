/*
 * Chooses a picture for a file or folder. Bundle pictures are tried first, and a 60-point icon is
 * drawn in code when none is found. For files the extension selects both the bundle picture and
 * the band colour of the drawn page.
 */
#include "ZULPro/view/message/attach/FileTypeIcon.h"

#include <map>

#include "ZULPro/view/message/attach/AttachFileName.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/ui/UIGraphics.h"

using namespace oskit::ui;

namespace {

constexpr std::uint32_t kUnknownColor = 0xA3A3A3;
constexpr std::uint32_t kFolderColor = 0xF5C243;

}  // namespace

UIColor FileTypeIcon::bandColorForExtension(const std::string& extension)
{
    static const std::map<std::string, std::uint32_t> colors = {
        {"pdf", 0xE5463C}, {"doc", 0x2F6FD6}, {"docx", 0x2F6FD6}, {"xls", 0x1E9E57}, {"xlsx", 0x1E9E57},
        {"ppt", 0xE07A2B}, {"pptx", 0xE07A2B}, {"txt", 0x6D6D72}, {"zip", 0xB58B2A}, {"rar", 0xB58B2A},
        {"png", 0x9B59B6}, {"jpg", 0x9B59B6}, {"jpeg", 0x9B59B6}, {"gif", 0x9B59B6}, {"mp4", 0x16A2B8},
    };
    // The table's keys are lower case, so "PDF" and "pdf" get the same colour; an extension not
    // listed gets grey.
    const auto found = colors.find(oskit::TextCase::lowercase(extension));
    return UIColor::colorWithRGBHex(found == colors.end() ? kUnknownColor : found->second);
}

std::shared_ptr<UIImage> FileTypeIcon::iconForName(const std::string& fileName)
{
    const std::string extension = AttachFileName::extensionOf(fileName);
    if (auto named = UIImage::imageNamed("file_" + extension)) return named;
    // The general picture comes before drawing, so the coloured band shows up just where the
    // bundle has neither picture.
    if (auto unknown = UIImage::imageNamed("file_unknow")) return unknown;
    return drawnIcon(bandColorForExtension(extension), false);
}

std::shared_ptr<UIImage> FileTypeIcon::folderIcon()
{
    if (auto named = UIImage::imageNamed("file_folder")) return named;
    return drawnIcon(UIColor::colorWithRGBHex(kFolderColor), true);
}

std::shared_ptr<UIImage> FileTypeIcon::drawnIcon(const UIColor& band, bool folder)
{
    // Not opaque, so the area around the shape stays transparent; scale 0 means the screen's own
    // scale.
    UIGraphicsBeginImageContextWithOptions({kSide, kSide}, false, 0);
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context) return nullptr;
    if (folder) {
        context->setFillColor(band);
        // The tab spans y 14 to 22 and the body starts at y 20, so they overlap by 2 points and
        // leave no gap.
        context->fillRect({{6, 14}, {22, 8}});
        context->fillRect({{6, 20}, {48, 30}});
    } else {
        context->setFillColor(UIColor::colorWithRGBHex(0xFFFFFF));
        context->fillRect({{12, 4}, {36, 52}});
        context->setStrokeColor(UIColor::colorWithRGBHex(0xC8CDD3));
        context->strokeRect({{12, 4}, {36, 52}});
        context->setFillColor(band);
        // The band is painted last, over the white page, from y 36 to 50.
        context->fillRect({{12, 36}, {36, 14}});
    }
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}
