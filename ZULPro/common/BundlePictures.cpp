/*
 * Draws the app's pictures in code and writes them as PNG files. A table pairs names with a size
 * and a paint function; writeInto runs each through draw, the PNG encoder and an atomic write. The
 * shapes place their parts by fractions of a box through at() and part(), so a drawing scales with
 * the box it is given, and larger figures are put together from smaller ones.
 */
#include "ZULPro/common/BundlePictures.h"

#include <numbers>
#include <string_view>

#include "oskit/foundation/FileManager.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

bool BundlePictures::writeInto(const fs::path& folder, const Table& pictures)
{
    if (!oskit::FileManager::createFolder(folder)) return false;
    for (const auto& [name, picture] : pictures) {
        // The suffix @2x marks a picture of two pixels per point, so it has to agree with kScale.
        // The first failure ends the run and leaves the files already written.
        if (!writePNG(folder / (name + "@2x.png"), picture.size, kScale, picture.paint)) return false;
    }
    return true;
}

std::vector<std::string> BundlePictures::namesOf(const Table& pictures)
{
    std::vector<std::string> names;
    for (const auto& [name, picture] : pictures) names.push_back(name);
    return names;
}

std::shared_ptr<UIImage> BundlePictures::draw(CGSize size, double scale, const Paint& paint)
{
    auto context = CGContext::createBitmap(size, scale);
    // The painter is given the size in points; the scale is the bitmap's concern.
    paint(*context, size);
    return context->makeImage();
}

bool BundlePictures::writePNG(const fs::path& file, CGSize size, double scale, const Paint& paint)
{
    const auto picture = draw(size, scale, paint);
    return picture && writeFile(file, UIImagePNGRepresentation(*picture));
}

bool BundlePictures::writeFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    // No bytes means there is no picture to store, so an existing file is left alone and not
    // replaced by an empty one.
    if (bytes.empty()) return false;
    return oskit::FileManager::createFolder(file.parent_path()) &&
           oskit::FileManager::writeAtomically(
               file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

BundlePictures::Picture BundlePictures::flat(CGSize size, UIColor colour)
{
    // The colour is captured by value because the painter runs after this function has returned.
    return {size, [colour](CGContext& c, CGSize area) {
                c.setFillColor(colour);
                c.fillRect({{0, 0}, area});
            }};
}

BundlePictures::Picture BundlePictures::glyph(double side, std::function<void(CGContext&, CGRect)> paint)
{
    return {{side, side}, [paint](CGContext& c, CGSize size) { paint(c, {{0, 0}, size}); }};
}

void BundlePictures::videoCamera(CGContext& c, CGRect box, const UIColor& ink)
{
    // In a box 100 by 100 the body covers x 0 to 64 and y 22 to 78; the triangle's tip is at x 68,
    // leaving a gap of 4.
    roundedRect(c, part(box, 0, 0.22, 0.64, 0.56), box.size.width * 0.08, ink);
    polygon(c, {at(box, 0.68, 0.5), at(box, 1, 0.26), at(box, 1, 0.74)}, ink);
}

void BundlePictures::pencil(CGContext& c, CGRect box, const UIColor& ink)
{
    polygon(c, {at(box, 0.66, 0.06), at(box, 0.94, 0.34), at(box, 0.36, 0.92), at(box, 0.08, 0.64)}, ink);
    polygon(c, {at(box, 0.08, 0.7), at(box, 0.3, 0.92), at(box, 0.02, 0.98)}, ink);
}

CGPoint BundlePictures::at(CGRect box, double x, double y)
{
    // For a box at (10, 20) of 40 by 40, the fractions 0.5 and 1 give the point (30, 60).
    return {box.origin.x + box.size.width * x, box.origin.y + box.size.height * y};
}

CGRect BundlePictures::part(CGRect box, double x, double y, double width, double height)
{
    // The last two fractions are a width and a height, not the far corner.
    const CGPoint origin = at(box, x, y);
    return {origin, {box.size.width * width, box.size.height * height}};
}

void BundlePictures::circle(CGContext& context, CGRect box, const UIColor& colour)
{
    context.setFillColor(colour);
    context.fillEllipseInRect(box);
}

void BundlePictures::polyline(CGContext& context, const std::vector<CGPoint>& points, const UIColor& colour,
                              double width)
{
    // front() below must not be called on an empty list.
    if (points.empty()) return;
    context.setStrokeColor(colour);
    context.setLineWidth(width);
    context.setLineCap(CGLineCap::round);
    context.setLineJoin(CGLineJoin::round);
    context.beginPath();
    context.moveToPoint(points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i) context.addLineToPoint(points[i].x, points[i].y);
    context.strokePath();
}

void BundlePictures::roundedRect(CGContext& context, CGRect box, double radius, const UIColor& colour)
{
    context.setFillColor(colour);
    context.beginPath();
    context.addRoundedRect(box, radius);
    context.fillPath();
}

void BundlePictures::polygon(CGContext& context, const std::vector<CGPoint>& points, const UIColor& colour)
{
    if (points.empty()) return;
    context.setFillColor(colour);
    context.beginPath();
    context.moveToPoint(points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i) context.addLineToPoint(points[i].x, points[i].y);
    context.closePath();
    context.fillPath();
}

void BundlePictures::person(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    circle(c, part(box, 0.28, 0.04, 0.44, 0.44), ink);
    const CGPoint shoulders = at(box, 0.5, 1);
    c.setFillColor(ink);
    c.beginPath();
    // Half a circle around the middle of the bottom edge, curving up towards the head. In a box
    // 100 by 100 it spans x 6 to 94 and peaks at y 56, below the head, which ends at y 48.
    c.addArc(shoulders.x, shoulders.y, box.size.width * 0.44, std::numbers::pi, 2 * std::numbers::pi, false);
    c.closePath();
    c.fillPath();
}

void BundlePictures::twoPeople(CGContext& c, CGRect box, const UIColor& ink, const UIColor& ground)
{
    // The paler figure is drawn first, so the one in front covers it where they overlap.
    person(c, part(box, 0.32, 0.02, 0.68, 0.68), ink.colorWithAlphaComponent(0.6), ground);
    person(c, part(box, 0, 0.22, 0.78, 0.78), ink, ground);
}

void BundlePictures::bubble(CGContext& c, CGRect box, const UIColor& ink, const UIColor& ground)
{
    roundedRect(c, part(box, 0, 0.05, 1, 0.72), box.size.height * 0.22, ink);
    // The tail starts at 0.7, above the body's lower edge at 0.77, so the two join without a gap.
    polygon(c, {at(box, 0.2, 0.7), at(box, 0.46, 0.7), at(box, 0.16, 0.96)}, ink);
    // The dots take the ground colour and so look like holes in the bubble.
    for (double x : {0.22, 0.44, 0.66}) circle(c, part(box, x, 0.33, 0.13, 0.13), ground);
}
