#include "ZULPro/view/PublicAccount/resources/PublicAccountResources.h"

#include "ZULPro/common/AppLook.h"

using namespace oskit::ui;

namespace {

using Picture = BundlePictures::Picture;

// The detail's bar button: three dots, white on the blue bar, as the other bar icons.
Picture barMenuDots()
{
    return {{22, 22}, [](CGContext& c, CGSize size) {
                const double dot = size.width * 0.2;
                for (const double x : {0.1, 0.4, 0.7}) {
                    BundlePictures::circle(c, {{size.width * x, (size.height - dot) / 2}, {dot, dot}}, UIColor::whiteColor());
                }
            }};
}

// Before the name of a menu item that opens sub-items: three short lines.
Picture subMenuLines()
{
    return {{12, 12}, [](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                for (const double y : {0.2, 0.5, 0.8}) {
                    BundlePictures::polyline(c, {BundlePictures::at(whole, 0.1, y), BundlePictures::at(whole, 0.9, y)},
                                             UIColor::colorWithRGBHex(0x666666), size.height * 0.12);
                }
            }};
}

}  // namespace

const BundlePictures::Table& PublicAccountResources::pictures()
{
    static const BundlePictures::Table table{
        {"public_menu", barMenuDots()},
        {"menuImage", subMenuLines()},
    };
    return table;
}

bool PublicAccountResources::writeInto(const std::filesystem::path& bundle)
{
    return BundlePictures::writeInto(bundle, pictures());
}
