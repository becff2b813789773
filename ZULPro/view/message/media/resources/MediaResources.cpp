/*
 * Holds a table from picture name to a size and a drawing closure, and passes it to BundlePictures
 * to list the names or to write the files. Helpers draw the shapes in the picture's own
 * coordinates, and some return a ready entry so that two states of a button differ just in grey
 * level or colour. Both public calls read the same table, so a new entry is listed and written
 * without further changes.
 */
#include "ZULPro/view/message/media/resources/MediaResources.h"

#include <numbers>

#include "ZULPro/common/BundlePictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

using Picture = BundlePictures::Picture;
constexpr auto& circle = BundlePictures::circle;
constexpr auto& polyline = BundlePictures::polyline;

UIColor grey(double white, double alpha = 1) { return UIColor::colorWithWhite_alpha(white, alpha); }

// The whole picture less a margin on every side.
CGRect inset(CGSize s, double margin) { return {{margin, margin}, {s.width - 2 * margin, s.height - 2 * margin}}; }

// A picture frame with a mountain: the placeholder of a picture still loading.
void landscape(CGContext& c, CGSize s, const UIColor& ground, const UIColor& line)
{
    // The ground is filled first because whatever is drawn later covers it.
    c.setFillColor(ground);
    c.fillRect({{0, 0}, s});
    // The points are fractions of the size: at 120 × 120 the line starts at (18, 90), has its
    // first peak at (48, 54) and ends at (102, 90).
    polyline(c, {{s.width * 0.15, s.height * 0.75}, {s.width * 0.4, s.height * 0.45}, {s.width * 0.55, s.height * 0.6},
                 {s.width * 0.7, s.height * 0.4}, {s.width * 0.85, s.height * 0.75}},
             line, 3);
    // Passing half the size to inset puts the sun into the upper left quarter. At 120 × 120 that
    // is a square of 60 less a margin of 18 on both sides, a circle 24 wide at (18, 18).
    circle(c, inset({s.width * 0.5, s.height * 0.5}, s.width * 0.15), line);
}

// The grey level is captured by value, because the closure lives on in the table after this call
// has returned.
Picture eraser(double white)
{
    return {{30, 30}, [white](CGContext& c, CGSize) {
                BundlePictures::roundedRect(c, {{6, 10}, {18, 10}}, 3, grey(white));
                polyline(c, {{6, 24}, {24, 24}}, grey(white), 2);
            }};
}

// The colour is copied into the closure for the same reason as in eraser.
Picture brush(const UIColor& colour)
{
    return {{30, 30}, [colour](CGContext& c, CGSize) { polyline(c, {{8, 22}, {22, 8}}, colour, 4); }};
}

// The shaft and the head meet at (15, 20), 5 above the ground line at 25, so the arrow points down
// at the line without touching it.
Picture saveArrow(double white)
{
    return {{30, 30}, [white](CGContext& c, CGSize) {
                polyline(c, {{15, 5}, {15, 20}}, grey(white), 2.5);
                polyline(c, {{9, 14}, {15, 20}, {21, 14}}, grey(white), 2.5);
                polyline(c, {{6, 25}, {24, 25}}, grey(white), 2.5);
            }};
}

const BundlePictures::Table& pictures()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The language makes this first construction safe when threads race for it.
    static const BundlePictures::Table all{
        {"UndownloadImage", {{120, 120}, [](CGContext& c, CGSize s) {
                                 landscape(c, s, grey(0.85), grey(0.6));
                                 // Drawn after the landscape so that the red bar lies on top; it
                                 // runs from (24, 24) to (96, 96).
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
                                // Margins of 2 and 18 on a size of 50 give a white disc 46 wide
                                // with a blue dot 14 wide in it. The four ticks are 8 long and
                                // stand around the centre at 25.
                                circle(c, inset(s, 2), UIColor::whiteColor());
                                circle(c, inset(s, 18), UIColor::colorWithRGBHex(0x1B6ACD));
                                polyline(c, {{25, 6}, {25, 14}}, UIColor::colorWithRGBHex(0x1B6ACD), 2);
                                polyline(c, {{25, 36}, {25, 44}}, UIColor::colorWithRGBHex(0x1B6ACD), 2);
                                polyline(c, {{6, 25}, {14, 25}}, UIColor::colorWithRGBHex(0x1B6ACD), 2);
                                polyline(c, {{36, 25}, {44, 25}}, UIColor::colorWithRGBHex(0x1B6ACD), 2);
                            }}},
        {"switch_camera", {{40, 40}, [](CGContext& c, CGSize) {
                               c.setStrokeColor(UIColor::whiteColor());
                               c.setLineWidth(2.5);
                               c.beginPath();
                               // The two arcs stop 0.3 radian short of the horizontal at both
                               // ends, which leaves gaps of 0.6 at the left and the right of the
                               // ring.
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
                         circle(c, CGRect{{0, 0}, s}, grey(1, 0.9));
                         c.setStrokeColor(grey(0.2));
                         c.setLineWidth(3);
                         c.beginPath();
                         // The ring stays open for 0.7 radian at the right. It ends near (46.2,
                         // 29.7), right by the tip of the arrow head at (46.5, 31), so the radius
                         // and the head must be changed together.
                         c.addArc(32.5, 32.5, 14, 0.5, 2 * std::numbers::pi - 0.2, false);
                         c.strokePath();
                         polyline(c, {{42, 24}, {46.5, 31}, {39, 33}}, grey(0.2), 3);
                     }}},
        {"complete", {{65, 65}, [](CGContext& c, CGSize s) {
                          // The disc has the size and colour of the one in re_take, so the two
                          // review buttons match.
                          circle(c, CGRect{{0, 0}, s}, grey(1, 0.9));
                          polyline(c, {{20, 33}, {29, 42}, {46, 24}}, UIColor::colorWithRGBHex(0x1BA61A), 4);
                      }}},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& MediaResources::pictureNames()
{
    // Taken from the table once; callers may keep the reference.
    static const std::vector<std::string> names = BundlePictures::namesOf(pictures());
    return names;
}

bool MediaResources::writeInto(const fs::path& bundle) { return BundlePictures::writeInto(bundle, pictures()); }
