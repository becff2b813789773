/*
 * Pairs each picture name the kit looks up with a size and a small drawing function, then has the
 * whole set written out as files. The helpers at the top draw one shape into a box by fractions of
 * its sides, so the same chevron or camera serves any size. Helpers that return a picture wrap
 * such a shape with its size and colour; the table calls them or draws in place. The table is
 * built on the first request and shared afterwards, and writing the bundle is one pass over it
 * into the kit's picture folder.
 */
#include "ZULPro/app/resources/confkit/ConfKitResources.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace conf_kit_resources {

// These are references to the functions themselves, not wrappers. The type is deduced from a
// single function, so giving one of these names an overload in BundlePictures would stop its line
// from compiling.
constexpr auto& at = BundlePictures::at;
constexpr auto& part = BundlePictures::part;
constexpr auto& circle = BundlePictures::circle;
constexpr auto& polygon = BundlePictures::polygon;
constexpr auto& roundedRect = BundlePictures::roundedRect;
constexpr auto& flat = BundlePictures::flat;
constexpr auto& glyph = BundlePictures::glyph;
constexpr auto& camera = BundlePictures::videoCamera;
constexpr auto& pencil = BundlePictures::pencil;

// The kit's teal, as its idle title is drawn.
const UIColor kKitTeal{0.044, 0.513, 0.617, 1};
const UIColor kBarTeal{0.075, 0.35, 0.42, 1};
const UIColor kWhite{1, 1, 1, 1};

// Not quite opaque: with an alpha of 0.92 a little of what lies behind a panel shows through.
const UIColor kPanelGround{0.12, 0.14, 0.16, 0.92};
const UIColor kGrey{0.55, 0.58, 0.6, 1};
const UIColor kHostMark{0.95, 0.6, 0.1, 1};

void chevron(CGContext& c, CGRect box, bool aLeft, const UIColor& ink)
{
    // The tip and the tail swap sides to turn the arrow. In a 24 point box a left chevron runs
    // from (16.8, 3.6) to its tip at (7.2, 12) and back to (16.8, 20.4), with a stroke of 2.88.
    const double tip = aLeft ? 0.3 : 0.7, tail = aLeft ? 0.7 : 0.3;
    BundlePictures::polyline(c, {at(box, tail, 0.15), at(box, tip, 0.5), at(box, tail, 0.85)}, ink,
                             box.size.width * 0.12);
}

void cross(CGContext& c, CGRect box, const UIColor& ink)
{
    const double width = box.size.width * 0.12;
    BundlePictures::polyline(c, {at(box, 0.2, 0.2), at(box, 0.8, 0.8)}, ink, width);
    BundlePictures::polyline(c, {at(box, 0.8, 0.2), at(box, 0.2, 0.8)}, ink, width);
}

// A bin: its lid and its body.
void bin(CGContext& c, CGRect box, const UIColor& ink)
{
    // The lid ends at 0.24 and the body starts at 0.3; that gap, 1.44 points in a 24 point icon,
    // is what separates the two, as both have the same ink.
    roundedRect(c, part(box, 0.15, 0.14, 0.7, 0.1), box.size.width * 0.03, ink);
    polygon(c, {at(box, 0.22, 0.3), at(box, 0.78, 0.3), at(box, 0.72, 0.9), at(box, 0.28, 0.9)}, ink);
}

// An "i" in a disc.
void information(CGContext& c, CGRect box, const UIColor& ink, const UIColor& ground)
{
    circle(c, box, ink);
    // The dot and the stem are painted over the disc, not cut out of it, so the disc must come
    // first and the ground should match the colour the icon will lie on.
    circle(c, part(box, 0.43, 0.2, 0.14, 0.14), ground);
    roundedRect(c, part(box, 0.43, 0.4, 0.14, 0.4), box.size.width * 0.05, ground);
}

BundlePictures::Picture callLogo()
{
    return {{80, 80}, [](CGContext& c, CGSize size) {
                const CGRect box{{0, 0}, size};
                // The corner radius is 16 of the 80 points, and the camera fills the middle 48,
                // leaving a margin of 16 on each side.
                roundedRect(c, box, size.width * 0.2, kKitTeal);
                camera(c, part(box, 0.2, 0.2, 0.6, 0.6), kWhite);
            }};
}

// Three dots in a row; pressed, on a light disc.
BundlePictures::Picture moreButton(bool aPressed)
{
    // The flag is captured by value because the drawing runs after this function has returned.
    return glyph(40, [aPressed](CGContext& c, CGRect box) {
        if (aPressed) circle(c, part(box, 0.05, 0.05, 0.9, 0.9), UIColor{1, 1, 1, 0.3});
        // Each x is a dot's left edge. With a width of 0.12 the row spans 0.22 to 0.78, so it is
        // centred; at 40 points a dot is 4.8 across.
        for (double x : {0.22, 0.44, 0.66}) circle(c, part(box, x, 0.44, 0.12, 0.12), kWhite);
    });
}

// A participant's role in the video list: a person with the role's colour.
BundlePictures::Picture roleMark(const UIColor& aColour)
{
    // The colour comes in by reference but is copied into the lambda, which outlives the call.
    return glyph(20, [aColour](CGContext& c, CGRect box) {
        BundlePictures::person(c, box, aColour, UIColor{0, 0, 0, 0});
    });
}

}  // namespace conf_kit_resources

using namespace conf_kit_resources;

// Only puts the path together; nothing is created or checked on disk here.
fs::path ConfKitResources::pictureFolder(const fs::path& bundle) { return bundle / "DEVoviVIRERBundle.bundle" / "img"; }

const BundlePictures::Table& ConfKitResources::pictures()
{
    // Built once, at the first call, and kept until the program ends, so the reference handed out
    // stays valid. Names that share a look, such as the PC and mobile host marks, still need an
    // entry each.
    static const BundlePictures::Table all{
        // The idle screen and the top bar.
        {"call_logo", callLogo()},
        {"logo_label",
         {{30, 24},
          [](CGContext& c, CGSize size) {
              camera(c, {{0, 0}, size}, kWhite);
          }}},
        {"nav_bg_horizontal", flat({4, 44}, kBarTeal)},
        {"nav_bg_horizontal_more", flat({4, 44}, kBarTeal)},
        {"ic_menu_more", moreButton(false)},
        {"ic_menu_more_press", moreButton(true)},
        // Panels and their rows.
        {"bg_ro", flat({8, 8}, kPanelGround)},
        {"bg_ro_conf_list", flat({8, 8}, kPanelGround)},
        {"bg_meeting_conf_info", flat({8, 8}, kPanelGround)},
        {"ic_more_lineColor", flat({1, 1}, UIColor{1, 1, 1, 0.3})},
        {"ic_back_arrow", glyph(24, [](CGContext& c, CGRect box) { chevron(c, box, true, kWhite); })},
        {"ic_more_meeting_infor",
         glyph(24, [](CGContext& c, CGRect box) { information(c, box, kWhite, kPanelGround); })},
        {"ic_more_staff_list",
         glyph(24, [](CGContext& c, CGRect box) { BundlePictures::twoPeople(c, box, kWhite, kPanelGround); })},
        {"userList_guide",
         {{160, 80},
          [](CGContext& c, CGSize size) {
              BundlePictures::bubble(c, {{0, 0}, size}, kWhite, kKitTeal);
          }}},
        // The video area and its list.
        {"ic_video_default",
         {{80, 80},
          [](CGContext& c, CGSize size) {
              const CGRect box{{0, 0}, size};
              c.setFillColor(UIColor{0.2, 0.22, 0.24, 1});
              c.fillRect(box);
              // The person comes after the fill, which would otherwise cover it. Its box is 40 by
              // 48 points at (20, 16).
              BundlePictures::person(c, part(box, 0.25, 0.2, 0.5, 0.6), kGrey, UIColor{0, 0, 0, 0});
          }}},
        {"ic_meeting_none",
         glyph(80, [](CGContext& c, CGRect box) { camera(c, part(box, 0.1, 0.1, 0.8, 0.8), kGrey); })},
        {"ic_video_list_mutil", glyph(24, [](CGContext& c, CGRect box) { camera(c, box, kWhite); })},
        {"ic_video_list_mutil_selected", glyph(24, [](CGContext& c, CGRect box) { camera(c, box, kKitTeal); })},
        {"ic_list_pc_host", roleMark(kHostMark)},
        {"ic_list_mobile_host", roleMark(kHostMark)},
        {"ic_list_pc_presenter", roleMark(kKitTeal)},
        {"ic_list_mobile_presenter", roleMark(kKitTeal)},
        {"bg_video_control", flat({8, 8}, UIColor{0, 0, 0, 0.6})},
        {"bg_video_control_selected", flat({8, 8}, kKitTeal)},
        {"bg_video_control_no_selected", flat({8, 8}, UIColor{0.3, 0.3, 0.3, 0.9})},
        {"ic_camera_change", glyph(32, [](CGContext& c, CGRect box) { camera(c, box, kWhite); })},
        {"ic_camera_change_press", glyph(32, [](CGContext& c, CGRect box) { camera(c, box, kGrey); })},
        // The camera screen of picture sharing.
        {"ic_btn_camera_take", glyph(64,
                                     [](CGContext& c, CGRect box) {
                                         circle(c, box, kWhite);
                                         // The grey disc leaves a white ring of a tenth of the
                                         // width, 6.4 points at this size.
                                         circle(c, part(box, 0.1, 0.1, 0.8, 0.8), kGrey);
                                     })},
        {"ic_btn_camera_swith", glyph(40, [](CGContext& c, CGRect box) { camera(c, box, kWhite); })},
        // The document browser.
        {"docModule_bg_ro_browse", flat({8, 8}, kPanelGround)},
        {"docModule_ic_doc_back", glyph(24, [](CGContext& c, CGRect box) { chevron(c, box, true, kWhite); })},
        {"docModule_ic_back_arrow", glyph(24, [](CGContext& c, CGRect box) { chevron(c, box, true, kWhite); })},
        {"docModule_ic_delete_state", glyph(24, [](CGContext& c, CGRect box) { bin(c, box, kWhite); })},
        {"docModule_ic_delete_state_cancel", glyph(24, [](CGContext& c, CGRect box) { cross(c, box, kWhite); })},
        // The annotation toolbar.
        {"antModule_ic_annotate_bg",
         {{40, 40},
          [](CGContext& c, CGSize size) {
              roundedRect(c, {{0, 0}, size}, 8, kPanelGround);
          }}},
        {"antModule_ic_annotate_brush",
         glyph(40, [](CGContext& c, CGRect box) { pencil(c, part(box, 0.2, 0.2, 0.6, 0.6), kWhite); })},
        {"antModule_ic_sidebar_on", glyph(24, [](CGContext& c, CGRect box) { chevron(c, box, false, kWhite); })},
        {"antModule_ic_sidebar_off", glyph(24, [](CGContext& c, CGRect box) { chevron(c, box, true, kWhite); })},
        // The palette and the "more" list take their size from their backgrounds: room for a row
        // of colours over a row of widths, and for a row of tools.
        {"antModule_more_bg", flat({211, 80}, kPanelGround)},
        {"antModule_palette_bg", flat({211, 140}, kPanelGround)},
    };
    return all;
}

bool ConfKitResources::writeInto(const fs::path& bundle)
{
    // The result is passed on unchanged, so a failed write reaches the caller as false.
    return BundlePictures::writeInto(pictureFolder(bundle), pictures());
}
