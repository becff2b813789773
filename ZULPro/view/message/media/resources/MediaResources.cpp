#include "ZULPro/view/message/media/resources/MediaResources.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "oskit/foundation/FileManager.h"
#include "oskit/ui/CGContext.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

constexpr double kScale = 2;

struct Picture {
    CGSize size;
    std::function<void(CGContext&, CGSize)> paint;
};

UIColor grey(double white, double alpha = 1) { return UIColor::colorWithWhite_alpha(white, alpha); }

void circle(CGContext& c, CGSize s, const UIColor& colour, double inset)
{
    c.setFillColor(colour);
    c.fillEllipseInRect({{inset, inset}, {s.width - 2 * inset, s.height - 2 * inset}});
}

void polyline(CGContext& c, const std::vector<CGPoint>& points, const UIColor& colour, double width)
{
    c.setStrokeColor(colour);
    c.setLineWidth(width);
    c.setLineCap(CGLineCap::round);
    c.setLineJoin(CGLineJoin::round);
    c.beginPath();
    c.moveToPoint(points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i) c.addLineToPoint(points[i].x, points[i].y);
    c.strokePath();
}

// A picture frame with a mountain: the placeholder of a picture still loading.
void landscape(CGContext& c, CGSize s, const UIColor& ground, const UIColor& line)
{
    c.setFillColor(ground);
    c.fillRect({{0, 0}, s});
    polyline(c, {{s.width * 0.15, s.height * 0.75}, {s.width * 0.4, s.height * 0.45}, {s.width * 0.55, s.height * 0.6},
                 {s.width * 0.7, s.height * 0.4}, {s.width * 0.85, s.height * 0.75}},
             line, 3);
    circle(c, {s.width * 0.5, s.height * 0.5}, line, s.width * 0.15);
}

Picture eraser(double white)
{
    return {{30, 30}, [white](CGContext& c, CGSize s) {
                c.setFillColor(grey(white));
                c.addRoundedRect({{6, 10}, {18, 10}}, 3);
                c.fillPath();
                polyline(c, {{6, 24}, {24, 24}}, grey(white), 2);
                (void)s;
            }};
}

Picture brush(const UIColor& colour)
{
    return {{30, 30}, [colour](CGContext& c, CGSize) { polyline(c, {{8, 22}, {22, 8}}, colour, 4); }};
}

Picture saveArrow(double white)
{
    return {{30, 30}, [white](CGContext& c, CGSize) {
                polyline(c, {{15, 5}, {15, 20}}, grey(white), 2.5);
                polyline(c, {{9, 14}, {15, 20}, {21, 14}}, grey(white), 2.5);
                polyline(c, {{6, 25}, {24, 25}}, grey(white), 2.5);
            }};
}

const std::map<std::string, Picture>& pictures()
{
    static const std::map<std::string, Picture> all{
        {"UndownloadImage", {{120, 120}, [](CGContext& c, CGSize s) {
                                 landscape(c, s, grey(0.85), grey(0.6));
                                 polyline(c, {{s.width * 0.2, s.height * 0.2}, {s.width * 0.8, s.height * 0.8}},
                                          UIColor::colorWithRGBHex(0xDD2A1C), 4);
                             }}},
        {"qiugoumr", {{120, 120}, [](CGContext& c, CGSize s) { landscape(c, s, grey(0.92), grey(0.7)); }}},
        {"eraser_normal", eraser(1)},
        {"eraser_highlight", eraser(0.6)},
        {"brush_normal", brush(UIColor::whiteColor())},
        {"brush_selected", brush(UIColor::colorWithRGBHex(0x00A2FF))},
        {"save_normal", saveArrow(1)},
        {"save_highlight", saveArrow(0.6)},
        {"doodle_cancle", {{30, 30}, [](CGContext& c, CGSize) {
                               polyline(c, {{8, 8}, {22, 22}}, UIColor::whiteColor(), 2.5);
                               polyline(c, {{22, 8}, {8, 22}}, UIColor::whiteColor(), 2.5);
                           }}},
        {"Location_orgin", {{50, 50}, [](CGContext& c, CGSize s) {
                                circle(c, s, UIColor::whiteColor(), 2);
                                circle(c, s, UIColor::colorWithRGBHex(0x1B6ACD), 18);
                                polyline(c, {{25, 6}, {25, 14}}, UIColor::colorWithRGBHex(0x1B6ACD), 2);
                                polyline(c, {{25, 36}, {25, 44}}, UIColor::colorWithRGBHex(0x1B6ACD), 2);
                                polyline(c, {{6, 25}, {14, 25}}, UIColor::colorWithRGBHex(0x1B6ACD), 2);
                                polyline(c, {{36, 25}, {44, 25}}, UIColor::colorWithRGBHex(0x1B6ACD), 2);
                            }}},
        {"switch_camera", {{40, 40}, [](CGContext& c, CGSize) {
                               c.setStrokeColor(UIColor::whiteColor());
                               c.setLineWidth(2.5);
                               c.beginPath();
                               c.addArc(20, 20, 11, 0.3, std::numbers::pi - 0.3, false);
                               c.strokePath();
                               c.beginPath();
                               c.addArc(20, 20, 11, std::numbers::pi + 0.3, 2 * std::numbers::pi - 0.3, false);
                               c.strokePath();
                           }}},
        {"downback", {{40, 40}, [](CGContext& c, CGSize) {
                          polyline(c, {{10, 15}, {20, 25}, {30, 15}}, UIColor::whiteColor(), 3);
                      }}},
        {"re_take", {{65, 65}, [](CGContext& c, CGSize s) {
                         circle(c, s, grey(1, 0.9), 0);
                         c.setStrokeColor(grey(0.2));
                         c.setLineWidth(3);
                         c.beginPath();
                         c.addArc(32.5, 32.5, 14, 0.5, 2 * std::numbers::pi - 0.2, false);
                         c.strokePath();
                         polyline(c, {{42, 24}, {46.5, 31}, {39, 33}}, grey(0.2), 3);
                     }}},
        {"complete", {{65, 65}, [](CGContext& c, CGSize s) {
                          circle(c, s, grey(1, 0.9), 0);
                          polyline(c, {{20, 33}, {29, 42}, {46, 24}}, UIColor::colorWithRGBHex(0x1BA61A), 4);
                      }}},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& MediaResources::pictureNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& [name, picture] : pictures()) all.push_back(name);
        return all;
    }();
    return names;
}

bool MediaResources::writeInto(const fs::path& bundle)
{
    if (!oskit::FileManager::createFolder(bundle)) return false;
    for (const auto& [name, picture] : pictures()) {
        auto context = CGContext::createBitmap(picture.size, kScale);
        picture.paint(*context, picture.size);
        auto png = UIImagePNGRepresentation(*context->makeImage());
        std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
        if (png.empty() || !oskit::FileManager::writeAtomically(bundle / (name + "@2x.png"), bytes)) return false;
    }
    return true;
}
