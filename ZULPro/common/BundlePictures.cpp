#include "ZULPro/common/BundlePictures.h"

#include <string_view>

#include "oskit/foundation/FileManager.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

bool BundlePictures::writeInto(const fs::path& folder, const Table& pictures)
{
    if (!oskit::FileManager::createFolder(folder)) return false;
    for (const auto& [name, picture] : pictures) {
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
    if (bytes.empty()) return false;
    return oskit::FileManager::createFolder(file.parent_path()) &&
           oskit::FileManager::writeAtomically(
               file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void BundlePictures::circle(CGContext& context, CGRect box, const UIColor& colour)
{
    context.setFillColor(colour);
    context.fillEllipseInRect(box);
}

void BundlePictures::polyline(CGContext& context, const std::vector<CGPoint>& points, const UIColor& colour,
                              double width)
{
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
