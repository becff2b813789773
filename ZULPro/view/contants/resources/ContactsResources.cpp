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

// A plus, for the button that adds a friend group.
void plus(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    const double width = box.size.width * 0.16;
    polyline(c, {at(box, 0.5, 0.08), at(box, 0.5, 0.92)}, ink, width);
    polyline(c, {at(box, 0.08, 0.5), at(box, 0.92, 0.5)}, ink, width);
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

// A camera: body, lens and the bump of the viewfinder.
void camera(CGContext& c, CGRect box, const UIColor& ink, const UIColor& paper)
{
    roundedRect(c, part(box, 0.3, 0.16, 0.4, 0.16), box.size.width * 0.04, ink);
    roundedRect(c, part(box, 0.0, 0.26, 1.0, 0.64), box.size.width * 0.1, ink);
    circle(c, part(box, 0.3, 0.36, 0.4, 0.4), paper);
    circle(c, part(box, 0.38, 0.44, 0.24, 0.24), ink);
}

// The built-in group pictures: two people on a colour of their own, 70 points like the tiles.
constexpr CGSize kGroupPictureSize{70, 70};
const std::uint32_t kGroupPictureColours[] = {0x42D662, 0x5E97F6, 0xFF943E, 0xC5CB63, 0xF57452, 0x26B3A8, 0x9B6FE0};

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
        {"collectionBackView", emptyFolder()},
        {"takephoto", entry(hex(0xB4BBC6), camera, kGroupPictureSize)},
        {"add_friendGroup", entry(AppLook::blueColor(), plus, {32, 32})},
    };
    static const BundlePictures::Table withGroupPictures = [] {
        BundlePictures::Table table = all;
        int number = 1;
        for (const auto colour : kGroupPictureColours)
            table.emplace("group_image" + std::to_string(number++), entry(hex(colour), BundlePictures::twoPeople, kGroupPictureSize));
        return table;
    }();
    return withGroupPictures;
}

bool ContactsResources::writeInto(const std::filesystem::path& bundle)
{
    return BundlePictures::writeInto(bundle, pictures());
}
