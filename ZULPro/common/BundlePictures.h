#pragma once
// Bundle pictures drawn by code, so the app ships no artwork of its own: a table of named
// pictures, each a size in points and a function that paints it, written at twice that size as
// "<name>@2x.png", with the few shapes the drawings share.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/CGContext.h"

class BundlePictures {
public:
    using Paint = std::function<void(oskit::ui::CGContext&, oskit::ui::CGSize)>;
    struct Picture {
        oskit::ui::CGSize size;  // points
        Paint paint;
    };
    using Table = std::map<std::string, Picture>;
    // A symbol drawn within a box: ink for the shape, ground for what is cut out of it.
    using Glyph = void (*)(oskit::ui::CGContext&, oskit::ui::CGRect box, const oskit::ui::UIColor& ink,
                           const oskit::ui::UIColor& ground);

    // The scale bundle pictures are drawn at.
    static constexpr double kScale = 2;

    // Every picture of the table as "<name>@2x.png" in the folder (made when missing); false
    // when one could not be written.
    static bool writeInto(const std::filesystem::path& folder, const Table& pictures);
    static std::vector<std::string> namesOf(const Table& pictures);

    // The painting on a transparent bitmap of size × scale pixels.
    static std::shared_ptr<oskit::ui::UIImage> draw(oskit::ui::CGSize size, double scale, const Paint& paint);
    // The painting as a PNG file of that name, its folder made when missing.
    static bool writePNG(const std::filesystem::path& file, oskit::ui::CGSize size, double scale, const Paint& paint);
    // Bytes written whole or not at all, the folder made when missing; false for no bytes.
    static bool writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

    // The point at a fraction of the box's width and height, and the part of the box there.
    static oskit::ui::CGPoint at(oskit::ui::CGRect box, double x, double y);
    static oskit::ui::CGRect part(oskit::ui::CGRect box, double x, double y, double width, double height);

    static void circle(oskit::ui::CGContext& context, oskit::ui::CGRect box, const oskit::ui::UIColor& colour);
    // Round caps and joins.
    static void polyline(oskit::ui::CGContext& context, const std::vector<oskit::ui::CGPoint>& points,
                         const oskit::ui::UIColor& colour, double width);
    static void roundedRect(oskit::ui::CGContext& context, oskit::ui::CGRect box, double radius,
                            const oskit::ui::UIColor& colour);
    // A closed shape through the points.
    static void polygon(oskit::ui::CGContext& context, const std::vector<oskit::ui::CGPoint>& points,
                        const oskit::ui::UIColor& colour);

    // A picture of one flat colour (bundles paint some colours as pictures).
    static Picture flat(oskit::ui::CGSize size, oskit::ui::UIColor colour);
    // A square picture of the given side whose painting is given the whole box, on a clear ground.
    static Picture glyph(double side, std::function<void(oskit::ui::CGContext&, oskit::ui::CGRect)> paint);

    // Symbols more than one family of pictures draws.
    // A video camera: the body and its lens cone to the right.
    static void videoCamera(oskit::ui::CGContext& context, oskit::ui::CGRect box, const oskit::ui::UIColor& ink);
    // A pencil, writing to the lower left.
    static void pencil(oskit::ui::CGContext& context, oskit::ui::CGRect box, const oskit::ui::UIColor& ink);
    // A head over the shoulders.
    static void person(oskit::ui::CGContext& context, oskit::ui::CGRect box, const oskit::ui::UIColor& ink,
                       const oskit::ui::UIColor& ground);
    // Two people, one behind the other.
    static void twoPeople(oskit::ui::CGContext& context, oskit::ui::CGRect box, const oskit::ui::UIColor& ink,
                          const oskit::ui::UIColor& ground);
    // A speech bubble with three dots.
    static void bubble(oskit::ui::CGContext& context, oskit::ui::CGRect box, const oskit::ui::UIColor& ink,
                       const oskit::ui::UIColor& ground);
};
