#include "ZULPro/app/resources/confkit/ConfKitResources.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace conf_kit_resources {

constexpr auto& at = BundlePictures::at;
constexpr auto& part = BundlePictures::part;
constexpr auto& circle = BundlePictures::circle;
constexpr auto& polygon = BundlePictures::polygon;
constexpr auto& roundedRect = BundlePictures::roundedRect;

// The kit's teal, as its idle title is drawn.
const UIColor kKitTeal{0.044, 0.513, 0.617, 1};
const UIColor kBarTeal{0.075, 0.35, 0.42, 1};
const UIColor kWhite{1, 1, 1, 1};

// A video camera: the body and its lens cone to the right.
void camera(CGContext& c, CGRect box, const UIColor& ink)
{
    roundedRect(c, part(box, 0, 0.22, 0.64, 0.56), box.size.width * 0.08, ink);
    polygon(c, {at(box, 0.68, 0.5), at(box, 1, 0.26), at(box, 1, 0.74)}, ink);
}

BundlePictures::Picture callLogo()
{
    return {{80, 80}, [](CGContext& c, CGSize size) {
                const CGRect box{{0, 0}, size};
                roundedRect(c, box, size.width * 0.2, kKitTeal);
                camera(c, part(box, 0.2, 0.2, 0.6, 0.6), kWhite);
            }};
}

BundlePictures::Picture logoLabel()
{
    return {{30, 24}, [](CGContext& c, CGSize size) { camera(c, {{0, 0}, size}, kWhite); }};
}

BundlePictures::Picture barBackground()
{
    return {{4, 44}, [](CGContext& c, CGSize size) {
                c.setFillColor(kBarTeal);
                c.fillRect({{0, 0}, size});
            }};
}

// Three dots in a row; pressed, on a light disc.
BundlePictures::Picture moreButton(bool aPressed)
{
    return {{40, 40}, [aPressed](CGContext& c, CGSize size) {
                const CGRect box{{0, 0}, size};
                if (aPressed) circle(c, part(box, 0.05, 0.05, 0.9, 0.9), UIColor{1, 1, 1, 0.3});
                for (double x : {0.22, 0.44, 0.66}) circle(c, part(box, x, 0.44, 0.12, 0.12), kWhite);
            }};
}

}  // namespace conf_kit_resources

using namespace conf_kit_resources;

fs::path ConfKitResources::pictureFolder(const fs::path& bundle) { return bundle / "DEVoviVIRERBundle.bundle" / "img"; }

const BundlePictures::Table& ConfKitResources::pictures()
{
    static const BundlePictures::Table all{
        {"call_logo", callLogo()},
        {"logo_label", logoLabel()},
        {"nav_bg_horizontal", barBackground()},
        {"ic_menu_more", moreButton(false)},
        {"ic_menu_more_press", moreButton(true)},
    };
    return all;
}

bool ConfKitResources::writeInto(const fs::path& bundle)
{
    return BundlePictures::writeInto(pictureFolder(bundle), pictures());
}
