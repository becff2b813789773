#include "ZULPro/app/resources/AppResources.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "ZULPro/common/AppLook.h"
#include "oskit/ui/UIPageControl.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

using Picture = BundlePictures::Picture;
using Glyph = BundlePictures::Glyph;
constexpr auto& at = BundlePictures::at;
constexpr auto& part = BundlePictures::part;
constexpr auto& circle = BundlePictures::circle;
constexpr auto& polyline = BundlePictures::polyline;
constexpr auto& polygon = BundlePictures::polygon;
constexpr auto& roundedRect = BundlePictures::roundedRect;

// Tab icons are 25 points square, as the tab bar places them. The bar draws them as they are, so
// they take the grey of the bar's titles, and what is cut out of them the bar's own colour.
constexpr CGSize kTabIconSize{25, 25};
constexpr std::uint32_t kTabInk = 0x929292;
constexpr std::uint32_t kTabBarColour = 0xF7F7F7;
// The Me tab's rows are 44 high and show their icon at its own size.
constexpr CGSize kRowIconSize{24, 24};
// A page dot is as big as the page control's dots.
constexpr CGSize kDotSize{UIPageControl::kDotSide, UIPageControl::kDotSide};
constexpr std::uint32_t kDotInk = 0x8E8E93;
constexpr std::uint32_t kCodeInk = 0x4A4A4A;
// The accent blue of the app, #1B6ACD.
constexpr std::uint32_t kIconBlue = 0x1B6ACD;

UIColor hex(std::uint32_t rgb) { return UIColor::colorWithRGBHex(rgb); }

// ---- Symbols ----------------------------------------------------------------------------------

// Four rounded squares in a grid.
void fourSquares(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    const double radius = box.size.width * 0.1;
    for (double x : {0.0, 0.56})
        for (double y : {0.0, 0.56}) roundedRect(c, part(box, x, y, 0.44, 0.44), radius, ink);
}

// A pencil, writing to the lower left.
void pencil(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    polygon(c, {at(box, 0.66, 0.06), at(box, 0.94, 0.34), at(box, 0.36, 0.92), at(box, 0.08, 0.64)}, ink);
    polygon(c, {at(box, 0.08, 0.7), at(box, 0.3, 0.92), at(box, 0.02, 0.98)}, ink);
}

// A folder with its tab.
void folder(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    const double radius = box.size.width * 0.08;
    roundedRect(c, part(box, 0, 0.12, 0.44, 0.24), radius, ink);
    roundedRect(c, part(box, 0, 0.24, 1, 0.66), radius, ink);
}

// A five-pointed star.
void star(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    std::vector<CGPoint> points;
    for (int i = 0; i < 10; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double reach = i % 2 == 0 ? 0.5 : 0.2;
        points.push_back(at(box, 0.5 + reach * std::cos(angle), 0.54 + reach * std::sin(angle)));
    }
    polygon(c, points, ink);
}

// A cog: a disc with eight teeth and a hole.
void cog(CGContext& c, CGRect box, const UIColor& ink, const UIColor& ground)
{
    const CGPoint centre = at(box, 0.5, 0.5);
    for (int i = 0; i < 8; ++i) {
        const double angle = i * std::numbers::pi / 4;
        const CGPoint tip{centre.x + box.size.width * 0.4 * std::cos(angle),
                          centre.y + box.size.height * 0.4 * std::sin(angle)};
        polyline(c, {centre, tip}, ink, box.size.width * 0.18);
    }
    circle(c, part(box, 0.16, 0.16, 0.68, 0.68), ink);
    circle(c, part(box, 0.36, 0.36, 0.28, 0.28), ground);
}

// A square of code modules: three finder marks in the corners and a scatter of modules, on a
// grid of nine by nine. Not a readable code.
void codePattern(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    const double module = box.size.width / 9;
    auto cell = [&](int column, int row, int width, int height) {
        return CGRect{{box.origin.x + column * module, box.origin.y + row * module}, {width * module, height * module}};
    };
    c.setFillColor(ink);
    for (auto [column, row] : {std::pair{0, 0}, std::pair{6, 0}, std::pair{0, 6}}) {
        c.beginPath();
        c.addRect(cell(column, row, 3, 3));
        c.addRect(cell(column, row, 3, 3).insetBy(module * 0.6, module * 0.6));
        c.eoFillPath();
        c.fillRect(cell(column + 1, row + 1, 1, 1));
    }
    for (auto [column, row] : {std::pair{4, 0}, std::pair{4, 2}, std::pair{3, 4}, std::pair{5, 4}, std::pair{0, 4},
                               std::pair{2, 4}, std::pair{7, 4}, std::pair{4, 6}, std::pair{6, 6}, std::pair{8, 6},
                               std::pair{5, 7}, std::pair{7, 8}, std::pair{4, 8}})
        c.fillRect(cell(column, row, 1, 1));
}

// ---- Pictures ---------------------------------------------------------------------------------

Picture tabIcon(Glyph glyph)
{
    return {kTabIconSize, [glyph](CGContext& c, CGSize size) {
                glyph(c, CGRect{{0, 0}, size}.insetBy(1.5, 1.5), hex(kTabInk), hex(kTabBarColour));
            }};
}

Picture rowIcon(Glyph glyph)
{
    return {kRowIconSize, [glyph](CGContext& c, CGSize size) {
                glyph(c, CGRect{{0, 0}, size}.insetBy(2, 2), AppLook::blueColor(), UIColor::whiteColor());
            }};
}

// The back button's chevron, white on the blue navigation bar, as tall as a bar's title.
Picture backChevron()
{
    return {{13, 22}, [](CGContext& c, CGSize size) {
                polyline(c, {{size.width - 2, 2}, {2.5, size.height / 2}, {size.width - 2, size.height - 2}},
                         UIColor::whiteColor(), 2.5);
            }};
}

Picture pageDot(bool filled)
{
    return {kDotSize, [filled](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                if (filled) {
                    circle(c, whole, hex(kDotInk));
                    return;
                }
                c.setStrokeColor(hex(kDotInk));
                c.setLineWidth(1);
                c.strokeEllipseInRect(whole.insetBy(0.5, 0.5));
            }};
}

Picture codeMark()
{
    return {{22, 22}, [](CGContext& c, CGSize size) {
                codePattern(c, CGRect{{0, 0}, size}.insetBy(1, 1), hex(kCodeInk), UIColor::whiteColor());
            }};
}

// The QR login's picture: a desktop computer whose screen shows a code.
Picture desktopWithCode()
{
    return {{200, 149}, [](CGContext& c, CGSize size) {
                const CGRect screen{{size.width / 2 - 70, 4}, {140, 104}};
                roundedRect(c, screen, 8, hex(0x5A6270));
                roundedRect(c, screen.insetBy(6, 6), 3, UIColor::whiteColor());
                codePattern(c, CGRect{{screen.midX() - 36, screen.midY() - 36}, {72, 72}}, AppLook::blueColor(),
                            UIColor::whiteColor());
                polygon(c, {{screen.midX() - 12, screen.maxY()}, {screen.midX() + 12, screen.maxY()},
                            {screen.midX() + 18, size.height - 14}, {screen.midX() - 18, size.height - 14}},
                        hex(0x5A6270));
                roundedRect(c, {{screen.midX() - 44, size.height - 16}, {88, 10}}, 5, hex(0x5A6270));
            }};
}

// The app's icon: a white speech bubble on a blue tile with rounded corners, as large as the About
// page shows it.
Picture appIcon()
{
    return {{100, 100}, [](CGContext& c, CGSize size) {
                const CGRect tile{{0, 0}, size};
                roundedRect(c, tile, size.width * 0.22, hex(kIconBlue));
                BundlePictures::bubble(c, part(tile, 0.2, 0.22, 0.6, 0.6), UIColor::whiteColor(), hex(kIconBlue));
            }};
}

}  // namespace

const BundlePictures::Table& AppResources::pictures()
{
    // The page control shows "inactive_page_image" on the current page, so that one is the
    // filled dot.
    static const BundlePictures::Table all{
        {"bottom_icon_message", tabIcon(BundlePictures::bubble)},
        {"bottom_icon_contacts", tabIcon(BundlePictures::twoPeople)},
        {"bottom_icon_application", tabIcon(fourSquares)},
        {"bottom_icon_me", tabIcon(BundlePictures::person)},
        {"toolbar_btn_back", backChevron()},
        {"inactive_page_image", pageDot(true)},
        {"active_page_image", pageDot(false)},
        {"sign", rowIcon(pencil)},
        {"folder", rowIcon(folder)},
        {"collection", rowIcon(star)},
        {"setting", rowIcon(cog)},
        {"icon_qr", codeMark()},
        {"qrcode_login", desktopWithCode()},
        {"AppIcon", appIcon()},
    };
    return all;
}

bool AppResources::writeInto(const fs::path& bundle) { return BundlePictures::writeInto(bundle, pictures()); }
