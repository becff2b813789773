#include "ZULPro/view/contants/resources/ContactsResources.h"

#include "ZULPro/common/AppLook.h"

using namespace oskit::ui;

namespace {

using Picture = BundlePictures::Picture;
using Glyph = BundlePictures::Glyph;
constexpr auto& at = BundlePictures::at;
constexpr auto& part = BundlePictures::part;
constexpr auto& circle = BundlePictures::circle;
constexpr auto& polyline = BundlePictures::polyline;
constexpr auto& roundedRect = BundlePictures::roundedRect;

// Entry icons sit in rows 55 high; the empty friends list's tip is 72 points.
constexpr CGSize kEntrySize{36, 36};
constexpr CGSize kTipSize{72, 72};

UIColor hex(std::uint32_t rgb) { return UIColor::colorWithRGBHex(rgb); }

// Three boxes joined as a chart: a unit over its two sub-units.
void orgChart(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    const double width = box.size.width * 0.08;
    roundedRect(c, part(box, 0.32, 0.02, 0.36, 0.28), box.size.width * 0.05, ink);
    polyline(c, {at(box, 0.5, 0.3), at(box, 0.5, 0.5)}, ink, width);
    polyline(c, {at(box, 0.18, 0.7), at(box, 0.18, 0.5), at(box, 0.82, 0.5), at(box, 0.82, 0.7)}, ink, width);
    roundedRect(c, part(box, 0.0, 0.7, 0.36, 0.28), box.size.width * 0.05, ink);
    roundedRect(c, part(box, 0.64, 0.7, 0.36, 0.28), box.size.width * 0.05, ink);
}

// A round icon of one colour with a white symbol.
Picture entry(const UIColor& colour, Glyph glyph, CGSize size = kEntrySize)
{
    return {size, [colour, glyph](CGContext& c, CGSize area) {
                const CGRect whole{{0, 0}, area};
                circle(c, whole, colour);
                glyph(c, whole.insetBy(area.width * 0.24, area.height * 0.24), UIColor::whiteColor(), colour);
            }};
}

// The arrow after a link of the bread-crumb bar.
Picture nextArrow()
{
    return {{8, 14}, [](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                polyline(c, {at(whole, 0.2, 0.1), at(whole, 0.8, 0.5), at(whole, 0.2, 0.9)}, hex(0x5E97F5),
                         size.width * 0.22);
            }};
}

// The empty file space's tip: an open folder in light grey.
Picture emptyFolder()
{
    return {{74, 68}, [](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                const UIColor grey = hex(0xD5DAE1);
                roundedRect(c, part(whole, 0.05, 0.12, 0.4, 0.2), size.width * 0.04, grey);
                roundedRect(c, part(whole, 0.05, 0.22, 0.9, 0.7), size.width * 0.05, grey);
                roundedRect(c, part(whole, 0.12, 0.4, 0.76, 0.05), size.width * 0.02, UIColor::whiteColor());
            }};
}

}  // namespace

const BundlePictures::Table& ContactsResources::pictures()
{
    static const BundlePictures::Table all{
        {"icon_department", entry(AppLook::blueColor(), orgChart)},
        {"icon_group", entry(hex(0x42D662), BundlePictures::twoPeople)},
        {"icon_dis_group", entry(hex(0xFF943E), BundlePictures::bubble)},
        {"icon_friend", entry(hex(0x5E97F6), BundlePictures::person)},
        {"nofriend_tip", entry(hex(0xD5DAE1), BundlePictures::person, kTipSize)},
        {"btn_next", nextArrow()},
        {"collectionBackView", emptyFolder()},
    };
    return all;
}

bool ContactsResources::writeInto(const std::filesystem::path& bundle)
{
    return BundlePictures::writeInto(bundle, pictures());
}
