/*
 * Draws plain pictures with vector calls and writes them, together with a property list of
 * emoticon names, into one bundle folder. writeInto() runs the steps in a fixed order and gives up
 * at the first failure; the name map goes first and also creates the folder. The drawing helpers
 * at the top are shared: drawFace() serves the emoticons, group icons, thumbnails and animation
 * frames, drawDeleteKey() the delete keys of both keyboards. Nothing is kept between calls but the
 * constant colour list, and success travels back as a bool.
 */
#include "ZULPro/view/message/keyboard/resources/KeyboardResources.h"

#include <algorithm>
#include <cstdio>

#include "ZULPro/common/BundlePictures.h"
#include "ZULPro/view/message/keyboard/resources/GifFileWriter.h"
#include "oskit/foundation/FileManager.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

// A reference declared with auto can bind only to a function without overloads, so a second
// BundlePictures::writePNG would stop this line from compiling.
constexpr auto& writePNG = BundlePictures::writePNG;

// Built on first use and shared from then on. Callers index it modulo its length, so a seventh
// item starts again at the first colour.
const std::vector<std::uint32_t>& faceColours()
{
    static const std::vector<std::uint32_t> colours = {0xFFD23F, 0xF29E2E, 0xF28DB2, 0x8CC8F2, 0x4CAF50, 0x8E44AD};
    return colours;
}

// A round face filling the box: its colour and mouth vary with the number, so every emoticon
// looks different from its neighbours.
void drawFace(CGContext& context, CGRect box, int number, std::uint32_t colour)
{
    // The shorter side sets the size and the square is centred in the box, so an oblong box still
    // gets a round face.
    const double side = std::min(box.size.width, box.size.height);
    const double x = box.origin.x + (box.size.width - side) / 2, y = box.origin.y + (box.size.height - side) / 2;
    context.setFillColor(UIColor::colorWithRGBHex(colour));
    context.fillEllipseInRect(CGRectMake(x + side * 0.04, y + side * 0.04, side * 0.92, side * 0.92));
    context.setFillColor(UIColor::colorWithRGBHex(0x5C4033));
    const double eye = side * 0.12;
    context.fillEllipseInRect(CGRectMake(x + side * 0.3, y + side * 0.32, eye, eye));
    context.fillEllipseInRect(CGRectMake(x + side * 0.58, y + side * 0.32, eye, eye));
    context.setStrokeColor(UIColor::colorWithRGBHex(0x5C4033));
    context.setLineWidth(side * 0.07);
    context.beginPath();
    const double mouthY = y + side * 0.66, left = x + side * 0.3, right = x + side * 0.7;
    // The integer division keeps one mouth for a whole run through the six colours: 0 to 5 smile,
    // 6 to 11 have an open mouth, 12 to 17 a straight one, 18 to 23 frown. Where the colour
    // follows the number too, 24 looks like 0 again.
    switch ((number / static_cast<int>(faceColours().size())) % 4) {
    case 0:  // smile
        context.moveToPoint(left, mouthY);
        // y grows downwards, so a control point below the ends makes a smile. The curve itself
        // dips only half as far as that point, 0.08 of the side.
        context.addQuadCurveToPoint(x + side / 2, mouthY + side * 0.16, right, mouthY);
        break;
    case 1:  // open mouth
        context.addEllipseInRect(CGRectMake(x + side * 0.4, mouthY - side * 0.04, side * 0.2, side * 0.16));
        break;
    case 2:  // straight
        context.moveToPoint(left, mouthY + side * 0.04);
        context.addLineToPoint(right, mouthY + side * 0.04);
        break;
    default:  // frown
        context.moveToPoint(left, mouthY + side * 0.1);
        context.addQuadCurveToPoint(x + side / 2, mouthY - side * 0.06, right, mouthY + side * 0.1);
        break;
    }
    context.strokePath();
}

// The delete key: a left-pointing tag with a cross.
void drawDeleteKey(CGContext& context, CGSize size, std::uint32_t colour)
{
    // Positions are fractions of the size, so the same drawing fits the square 34 x 34 key and the
    // flat 30 x 22 one.
    const double w = size.width, h = size.height;
    BundlePictures::polygon(context, {{w * 0.1, h * 0.5}, {w * 0.35, h * 0.22}, {w * 0.9, h * 0.22}, {w * 0.9, h * 0.78},
                                      {w * 0.35, h * 0.78}},
                            UIColor::colorWithRGBHex(colour));
    context.setStrokeColor(UIColor::whiteColor());
    context.setLineWidth(w * 0.06);
    context.beginPath();
    context.moveToPoint(w * 0.5, h * 0.37);
    context.addLineToPoint(w * 0.74, h * 0.63);
    // This second move starts a new subpath, so one strokePath() draws both bars without a line
    // joining them.
    context.moveToPoint(w * 0.74, h * 0.37);
    context.addLineToPoint(w * 0.5, h * 0.63);
    context.strokePath();
}

// A single pass over the bytes, so the ampersands it adds are not escaped again. Quotes may stay
// because the result goes between tags, not into an attribute; the bytes of multi-byte UTF-8
// characters match no case and pass through unchanged.
std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// The format must hold exactly one int conversion. A result longer than 63 characters would be
// cut, far beyond the names used here.
std::string numbered(const char* format, int number)
{
    char name[64];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

}  // namespace

std::vector<KeyboardResources::PictureGroup> KeyboardResources::defaultGroups()
{
    return {{"01_faces", 10}, {"02_hops", 3}};
}

bool KeyboardResources::writeInto(const fs::path& bundle, const std::vector<std::string>& emoticonNames)
{
    // The map and the smileys get the same count, so each "smiley_<n>" key has a picture with its
    // number. The && chain skips the remaining steps after a failure.
    bool written = writeFaceMap(bundle, emoticonNames) && writeSmileys(bundle, static_cast<int>(emoticonNames.size())) &&
                   writeKeyPictures(bundle) && writeEmojiKeyboardPictures(bundle);
    int hue = 0;
    // The position in the list becomes the hue, so "01_faces" gets 0 and "02_hops" gets 1. After a
    // failure the loop runs on but writes nothing more.
    for (const auto& group : defaultGroups()) written = written && writePictureGroup(bundle, group, hue++);
    return written;
}

bool KeyboardResources::writeFaceMap(const fs::path& bundle, const std::vector<std::string>& emoticonNames)
{
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (size_t n = 0; n < emoticonNames.size(); ++n) {
        plist += "\t<key>smiley_" + std::to_string(n) + "</key>\n\t<string>" + xmlEscaped(emoticonNames[n]) +
                 "</string>\n";
    }
    plist += "</dict>\n</plist>\n";
    return oskit::FileManager::createFolder(bundle) && oskit::FileManager::writeAtomically(bundle / "faceMap.plist", plist);
}

bool KeyboardResources::writeSmileys(const fs::path& bundle, int count)
{
    // A count of 0 writes nothing and still succeeds.
    for (int n = 0; n < count; ++n) {
        const std::uint32_t colour = faceColours()[static_cast<size_t>(n) % faceColours().size()];
        if (!writePNG(bundle / numbered("smiley_%d@2x.png", n), {34, 34}, 2,
                      [&](CGContext& context, CGSize) { drawFace(context, CGRectMake(2, 2, 30, 30), n, colour); }))
            return false;
    }
    return true;
}

bool KeyboardResources::writeKeyPictures(const fs::path& bundle)
{
    // Makes the drawing for a tab picture in a given colour, so the normal and the highlighted one
    // differ in nothing else. The inner lambda copies the colour because it outlives the parameter
    // of the outer one.
    const auto tab = [](std::uint32_t colour) {
        return [colour](CGContext& context, CGSize) {
            context.setStrokeColor(UIColor::colorWithRGBHex(colour));
            context.setLineWidth(2);
            context.strokeEllipseInRect(CGRectMake(4, 4, 20, 20));
            context.setFillColor(UIColor::colorWithRGBHex(colour));
            context.fillEllipseInRect(CGRectMake(9.5, 10, 3, 3));
            context.fillEllipseInRect(CGRectMake(15.5, 10, 3, 3));
            context.beginPath();
            context.moveToPoint(9, 17);
            context.addQuadCurveToPoint(14, 21, 19, 17);
            context.strokePath();
        };
    };
    return writePNG(bundle / "defaultEmoji@2x.png", {28, 28}, 2, tab(0x9E9E9E)) &&
           writePNG(bundle / "defaultEmoji@@2x.png", {28, 28}, 2, tab(0x3A7BD5)) &&
           writePNG(bundle / "backFace@2x.png", {34, 34}, 2,
                    [](CGContext& context, CGSize size) { drawDeleteKey(context, size, 0x9E9E9E); }) &&
           writePNG(bundle / "backFaceSelect@2x.png", {34, 34}, 2,
                    [](CGContext& context, CGSize size) { drawDeleteKey(context, size, 0x5C4033); });
}

bool KeyboardResources::writePictureGroup(const fs::path& bundle, const PictureGroup& group, int hue)
{
    const fs::path folder = bundle / "dynamicexpression" / group.folder;
    const std::uint32_t colour = faceColours()[static_cast<size_t>(hue) % faceColours().size()];
    bool written = writePNG(folder / "expression@2x.png", {28, 28}, 2, [&](CGContext& context, CGSize) {
        drawFace(context, CGRectMake(2, 2, 24, 24), hue, colour);
    });
    for (int k = 0; written && k < group.pictures; ++k) {
        const auto face = [&](double lift) {
            // lift is copied because it ends with the call of face(); k and hue are taken by
            // reference and last for the whole loop pass.
            return [&, lift](CGContext& context, CGSize) {
                context.setFillColor(UIColor::whiteColor());
                context.fillRect(CGRectMake(0, 0, 60, 60));
                // Adding the hue shifts the colours between groups: picture 3 is 0x8CC8F2 in group
                // 0 and 0x4CAF50 in group 1. The 6 must not exceed the length of faceColours(). At
                // the highest lift, 8, the box reaches the top edge of the canvas but not beyond
                // it.
                drawFace(context, CGRectMake(8, 8 - lift, 44, 44), k, faceColours()[static_cast<size_t>(k + hue) % 6]);
            };
        };
        written = writePNG(folder / numbered("pic_%02d@2x.png", k), {60, 60}, 2, face(0));
        // The animation: the face hops up and comes down again.
        std::vector<std::shared_ptr<UIImage>> frames;
        for (double lift : {0.0, 4.0, 8.0, 4.0}) frames.push_back(BundlePictures::draw({60, 60}, 1, face(lift)));
        written = written && BundlePictures::writeFile(folder / numbered("pic_%02d.gif", k), GifFileWriter::animation(frames, 12));
    }
    return written;
}

bool KeyboardResources::writeEmojiKeyboardPictures(const fs::path& bundle)
{
    return writePNG(bundle / "expressionBg.png", {8, 8}, 1,
                    [](CGContext& context, CGSize) {
                        context.setFillColor(UIColor::colorWithRGBHex(0xF4F5F8));
                        context.fillRect(CGRectMake(0, 0, 8, 8));
                    }) &&
           writePNG(bundle / "emojiDelete.png", {30, 22}, 1,
                    [](CGContext& context, CGSize size) { drawDeleteKey(context, size, 0x333333); }) &&
           writePNG(bundle / "emoji_touch.png", {82, 111}, 1, [](CGContext& context, CGSize) {
               const auto bubble = UIColor::colorWithRGBHex(0x8CC8F2);
               BundlePictures::roundedRect(context, CGRectMake(1, 1, 80, 76), 12, bubble);
               // The stem starts at y 76 while the box ends at 77, so the two overlap and no gap
               // shows. It narrows from 30 to 20 points around x 41, the middle of the picture.
               BundlePictures::polygon(context, {{26, 76}, {56, 76}, {51, 110}, {31, 110}}, bubble);
           });
}
