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

// The member grid's add and remove buttons: a grey ring with a plus or a minus.
Picture memberButton(bool add)
{
    return {{50, 50}, [add](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                circle(c, whole, hex(0xD5DAE1));
                circle(c, whole.insetBy(2, 2), UIColor::whiteColor());
                const double width = size.width * 0.06;
                polyline(c, {at(whole, 0.3, 0.5), at(whole, 0.7, 0.5)}, hex(0xA3A3A3), width);
                if (add) polyline(c, {at(whole, 0.5, 0.3), at(whole, 0.5, 0.7)}, hex(0xA3A3A3), width);
            }};
}

// The arrow at the right edge of the member grid.
Picture rowArrow()
{
    return {{20, 20}, [](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                polyline(c, {at(whole, 0.35, 0.2), at(whole, 0.65, 0.5), at(whole, 0.35, 0.8)}, hex(0xC7C7CC),
                         size.width * 0.1);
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
        {"nodiscussion_tip", entry(hex(0xD5DAE1), BundlePictures::bubble, kTipSize)},
        {"group_add_user", memberButton(true)},
        {"group_remove_user", memberButton(false)},
        {"icon_next", rowArrow()},
    };
    return all;
}

bool ContactsResources::writeInto(const std::filesystem::path& bundle)
{
    return BundlePictures::writeInto(bundle, pictures());
}
