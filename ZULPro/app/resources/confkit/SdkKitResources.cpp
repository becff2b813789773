/*
 * Composes the SDK's icons from three layers. Symbol functions draw a bare shape in a given ink;
 * picture builders put such a symbol in a box of fixed size and add the marks of a state, a role
 * or a checked tool; two table functions then combine symbols, states and pen colours into named
 * pictures. Many names are joined from a base and a suffix, so a new state or colour is one more
 * row in an array. Each table is made at its first request and kept, and writing the bundle sends
 * them to two separate folders, the general pictures first.
 */
#include "ZULPro/app/resources/confkit/SdkKitResources.h"

#include <string>

using oskit::ui::CGContext;
using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIColor;
namespace fs = std::filesystem;

namespace sdk_kit_resources {

// Aliases for single functions. The symbols below place their parts through at and part as
// fractions of the box, so they can be drawn at any size.
constexpr auto& at = BundlePictures::at;
constexpr auto& part = BundlePictures::part;
constexpr auto& circle = BundlePictures::circle;
constexpr auto& polygon = BundlePictures::polygon;
constexpr auto& polyline = BundlePictures::polyline;
constexpr auto& roundedRect = BundlePictures::roundedRect;
constexpr auto& flat = BundlePictures::flat;
constexpr auto& glyph = BundlePictures::glyph;

using Symbol = void (*)(CGContext&, CGRect, const UIColor&);

const UIColor kInk{1, 1, 1, 1};
const UIColor kPressedInk{0.55, 0.85, 0.92, 1};
const UIColor kUnavailableInk{0.5, 0.52, 0.55, 1};
const UIColor kTeal{0.044, 0.513, 0.617, 1};
// Opaque, and used for details inside a symbol such as the plus on the page or the ring of the
// lens. These are painted, not cut out, so they keep this colour on any background.
const UIColor kGround{0.12, 0.14, 0.16, 1};
const UIColor kWaiting{0.95, 0.6, 0.1, 1};
const UIColor kForbidden{0.86, 0.2, 0.18, 1};

// A microphone on its stand.
void microphone(CGContext& c, CGRect box, const UIColor& ink)
{
    // The radius is half the capsule's width, which makes both ends fully round: in a 28 point box
    // it is 7.84 wide with a radius of 3.92.
    roundedRect(c, part(box, 0.36, 0.06, 0.28, 0.52), box.size.width * 0.14, ink);
    const double width = box.size.width * 0.07;
    // The cradle is approximated by four straight strokes; its lowest point, (0.5, 0.72), is where
    // the stem below starts.
    polyline(c, {at(box, 0.24, 0.4), at(box, 0.26, 0.58), at(box, 0.5, 0.72), at(box, 0.74, 0.58), at(box, 0.76, 0.4)},
             ink, width);
    polyline(c, {at(box, 0.5, 0.72), at(box, 0.5, 0.9)}, ink, width);
    polyline(c, {at(box, 0.34, 0.92), at(box, 0.66, 0.92)}, ink, width);
}

// A telephone handset, its mouthpiece low.
void handset(CGContext& c, CGRect box, const UIColor& ink)
{
    polyline(c, {at(box, 0.28, 0.2), at(box, 0.2, 0.42), at(box, 0.36, 0.7), at(box, 0.62, 0.82)}, ink,
             box.size.width * 0.14);
    // The two pads cover the ends of the curved stroke, at (0.28, 0.2) and (0.62, 0.82), so moving
    // an end means moving its pad too.
    roundedRect(c, part(box, 0.14, 0.1, 0.26, 0.18), box.size.width * 0.06, ink);
    roundedRect(c, part(box, 0.58, 0.72, 0.26, 0.18), box.size.width * 0.06, ink);
}

// An open hand, raised.
void hand(CGContext& c, CGRect box, const UIColor& ink)
{
    roundedRect(c, part(box, 0.26, 0.42, 0.5, 0.5), box.size.width * 0.14, ink);
    const double finger = box.size.width * 0.1;
    // The fingers reach from 0.12 down to 0.52 while the palm starts at 0.42; the overlap joins
    // them to it without a seam. Steps of 0.13 with a width of 0.1 leave a gap of 0.03 between
    // neighbours.
    for (double x : {0.28, 0.41, 0.54, 0.67}) roundedRect(c, part(box, x, 0.12, 0.1, 0.4), finger / 2, ink);
    polyline(c, {at(box, 0.3, 0.7), at(box, 0.14, 0.5)}, ink, finger);
}

// A blank page with a plus: a new board.
void newPage(CGContext& c, CGRect box, const UIColor& ink)
{
    roundedRect(c, part(box, 0.18, 0.08, 0.64, 0.84), box.size.width * 0.06, ink);
    const double width = box.size.width * 0.08;
    // Both strokes of the plus are 0.36 long and cross at (0.5, 0.5), which is also the middle of
    // the page. They use the ground colour because ink on ink would not show.
    polyline(c, {at(box, 0.5, 0.32), at(box, 0.5, 0.68)}, kGround, width);
    polyline(c, {at(box, 0.32, 0.5), at(box, 0.68, 0.5)}, kGround, width);
}

// A still camera: its body, the viewfinder hump and the lens.
void stillCamera(CGContext& c, CGRect box, const UIColor& ink)
{
    roundedRect(c, part(box, 0.36, 0.18, 0.28, 0.14), box.size.width * 0.04, ink);
    // The body starts at 0.28, above the hump's lower edge at 0.32, so the two merge into one
    // outline.
    roundedRect(c, part(box, 0.06, 0.28, 0.88, 0.58), box.size.width * 0.1, ink);
    // The order matters here: the ground disc opens a hole in the body and the smaller ink disc
    // fills its middle, leaving a dark ring. Both are centred on (0.5, 0.57), the middle of the
    // body.
    circle(c, part(box, 0.32, 0.36, 0.36, 0.42), kGround);
    circle(c, part(box, 0.4, 0.45, 0.2, 0.24), ink);
}

// A list of documents: three lines, each with a mark.
void documentList(CGContext& c, CGRect box, const UIColor& ink)
{
    const double width = box.size.width * 0.1;
    // Here y is the middle of a row: the mark begins 0.07 above it and is 0.14 high, so the first
    // one spans 0.17 to 0.31 and lines up with its stroke at 0.24.
    for (double y : {0.24, 0.5, 0.76}) {
        roundedRect(c, part(box, 0.1, y - 0.07, 0.14, 0.14), box.size.width * 0.02, ink);
        polyline(c, {at(box, 0.36, y), at(box, 0.9, y)}, ink, width);
    }
}

// An eraser block, tilted.
void eraser(CGContext& c, CGRect box, const UIColor& ink)
{
    polygon(c, {at(box, 0.56, 0.12), at(box, 0.9, 0.46), at(box, 0.46, 0.9), at(box, 0.12, 0.56)}, ink);
    // The line joins the midpoints of two opposite sides, (0.34, 0.34) and (0.68, 0.68), and so
    // divides the block into halves.
    polyline(c, {at(box, 0.34, 0.34), at(box, 0.68, 0.68)}, kGround, box.size.width * 0.06);
}

// A pointer arrow, its tip upper left.
void pointer(CGContext& c, CGRect box, const UIColor& ink)
{
    polygon(c, {at(box, 0.16, 0.1), at(box, 0.8, 0.5), at(box, 0.5, 0.56), at(box, 0.36, 0.88)}, ink);
    // The shaft starts at (0.5, 0.56), a corner of the arrowhead, so that the two stay joined.
    polyline(c, {at(box, 0.5, 0.56), at(box, 0.8, 0.88)}, ink, box.size.width * 0.1);
}

// A page being wiped clean: the page and a sweep across it.
void wipePage(CGContext& c, CGRect box, const UIColor& ink)
{
    roundedRect(c, part(box, 0.14, 0.1, 0.58, 0.78), box.size.width * 0.06, ink);
    // The sweep is red whatever ink is passed in; only the page follows the ink.
    polyline(c, {at(box, 0.3, 0.7), at(box, 0.9, 0.3)}, kForbidden, box.size.width * 0.12);
}

// Three dots, one above the other.
void verticalDots(CGContext& c, CGRect box, const UIColor& ink)
{
    for (double y : {0.14, 0.42, 0.7}) circle(c, part(box, 0.4, y, 0.2, 0.2), ink);
}

// Rising bars: the picture quality.
void qualityBars(CGContext& c, CGRect box, const UIColor& ink)
{
    const double bars[][2] = {{0.1, 0.6}, {0.4, 0.38}, {0.7, 0.14}};
    // A bar's height is what remains from its top to the common base at 0.88: 0.28, 0.5 and 0.74
    // for the three.
    for (const auto& [x, top] : bars) roundedRect(c, part(box, x, top, 0.2, 0.88 - top), box.size.width * 0.04, ink);
}

// A person and an arrow after them: following the presenter.
void follow(CGContext& c, CGRect box, const UIColor& ink)
{
    BundlePictures::person(c, part(box, 0, 0.1, 0.56, 0.8), ink, UIColor{0, 0, 0, 0});
    polyline(c, {at(box, 0.62, 0.5), at(box, 0.94, 0.5)}, ink, box.size.width * 0.08);
    // The head's middle point is the end of the shaft, (0.94, 0.5); the two must move together.
    polyline(c, {at(box, 0.8, 0.36), at(box, 0.94, 0.5), at(box, 0.8, 0.64)}, ink, box.size.width * 0.08);
}

// The state marks laid over a symbol.
void slash(CGContext& c, CGRect box)
{
    polyline(c, {at(box, 0.12, 0.12), at(box, 0.88, 0.88)}, kForbidden, box.size.width * 0.09);
}

// A no-entry badge in the lower right corner.
void forbiddenBadge(CGContext& c, CGRect box)
{
    // The disc's centre is (0.75, 0.75), where the bar is centred too. Its far edge is at 0.94, or
    // 37.6 of 40 points, just inside the 38 where the middle 36 end.
    circle(c, part(box, 0.56, 0.56, 0.38, 0.38), kForbidden);
    polyline(c, {at(box, 0.65, 0.75), at(box, 0.85, 0.75)}, kInk, box.size.width * 0.06);
}

// A raised hand's badge in the upper right corner: asked, waiting.
void waitingBadge(CGContext& c, CGRect box) { circle(c, part(box, 0.6, 0.06, 0.32, 0.32), kWaiting); }

// A phone's outline in the lower left corner: the participant is on a mobile.
void mobileBadge(CGContext& c, CGRect box)
{
    roundedRect(c, part(box, 0.06, 0.54, 0.22, 0.4), box.size.width * 0.04, kTeal);
    // The light screen goes over the teal case and leaves 0.04 of it at the sides, 0.06 above and
    // 0.08 below.
    roundedRect(c, part(box, 0.1, 0.6, 0.14, 0.26), box.size.width * 0.02, kInk);
}

// A menu icon of 40 points: the symbol in the middle and its state over it. The roster shows
// the same pictures in buttons of 36 points, so the badges keep inside the middle 36.
enum class MenuState { normal, pressed, unavailable, closed, waiting, forbidden, closedAndForbidden };

BundlePictures::Picture menuIcon(Symbol symbol, MenuState state, bool mobile = false)
{
    // Everything is captured by value, since the drawing runs after this call has ended. The
    // layers go from back to front: pressed disc, symbol, slash, badges.
    return glyph(40, [symbol, state, mobile](CGContext& c, CGRect box) {
        // The symbol gets the middle 28 of the 40 points. The slash is drawn in this same box, to
        // cross the symbol, while the badges use the whole box and so sit nearer its corners.
        const CGRect inner = part(box, 0.15, 0.15, 0.7, 0.7);
        const bool pressed = state == MenuState::pressed;
        if (pressed) circle(c, part(box, 0.04, 0.04, 0.92, 0.92), UIColor{1, 1, 1, 0.25});
        // A symbol that is only closed or only forbidden keeps the normal ink and is told apart by
        // its mark. When both apply it turns grey and carries the slash and the badge together.
        const bool greyed = state == MenuState::unavailable || state == MenuState::closedAndForbidden;
        symbol(c, inner, greyed ? kUnavailableInk : pressed ? kPressedInk : kInk);
        if (state == MenuState::closed || state == MenuState::closedAndForbidden) slash(c, inner);
        if (state == MenuState::waiting) waitingBadge(c, box);
        if (state == MenuState::forbidden || state == MenuState::closedAndForbidden) forbiddenBadge(c, box);
        if (mobile) mobileBadge(c, box);
    });
}

// An annotation tool of 40 points; checked, on a light ground.
BundlePictures::Picture toolIcon(Symbol symbol, const UIColor& ink, bool checked = false)
{
    return glyph(40, [symbol, ink, checked](CGContext& c, CGRect box) {
        // The light ground has to come before the symbol. It is nearly white, so a checked tool
        // needs an ink other than kInk to be seen.
        if (checked) roundedRect(c, part(box, 0.04, 0.04, 0.92, 0.92), box.size.width * 0.2, UIColor{1, 1, 1, 0.9});
        symbol(c, part(box, 0.2, 0.2, 0.6, 0.6), ink);
    });
}

// The pen colour the style button shows: a disc of the colour in a white ring.
BundlePictures::Picture colourSwatch(const UIColor& colour)
{
    return glyph(40, [colour](CGContext& c, CGRect box) {
        // The ring is what the smaller disc leaves of the white one: 24 points against 19.2, so
        // 2.4 all round.
        circle(c, part(box, 0.2, 0.2, 0.6, 0.6), kInk);
        circle(c, part(box, 0.26, 0.26, 0.48, 0.48), colour);
    });
}

// A participant's role in the roster: a person in the role's colour, with a mobile badge.
BundlePictures::Picture roleMark(const UIColor& colour, bool mobile)
{
    return glyph(24, [colour, mobile](CGContext& c, CGRect box) {
        // The person is moved to the upper right, 19.2 points wide from x 4.8, to make room for
        // the badge in the lower left. The place is the same without a badge, so marks of both
        // kinds line up in a list.
        BundlePictures::person(c, part(box, 0.2, 0, 0.8, 0.8), colour, UIColor{0, 0, 0, 0});
        if (mobile) mobileBadge(c, box);
    });
}

// The pen colours are full channel values, kept apart from the softer kForbidden and kTeal of the
// marks; changing one group leaves the other as it is.
const UIColor kRed{1, 0, 0, 1};
const UIColor kYellow{1, 1, 0, 1};
const UIColor kGreen{0, 1, 0, 1};
const UIColor kBlue{0, 0, 1, 1};
const UIColor kBlack{0, 0, 0, 1};

BundlePictures::Table menuIconTable()
{
    using S = MenuState;
    BundlePictures::Table table;
    // The own microphone and camera in every state, and the roster's marks of the others'.
    const std::pair<const char*, Symbol> media[] = {{"ic_menu_audio", microphone}, {"ic_menu_video", BundlePictures::videoCamera}};
    // The empty suffix yields the base name itself, so "ic_menu_audio" is the normal state and
    // "ic_menu_audio_close" the one with the slash.
    const std::pair<const char*, S> states[] = {{"", S::normal},
                                                {"_close", S::closed},
                                                {"_hands_up", S::waiting},
                                                {"_forbid", S::forbidden},
                                                {"_close_and_forbid", S::closedAndForbidden}};
    for (const auto& [base, symbol] : media)
        for (const auto& [suffix, state] : states) table.emplace(std::string(base) + suffix, menuIcon(symbol, state));
    // Only the microphone has mobile variants. The name ending in "_press_mobile" is given the
    // normal state, so it has no pressed disc behind it, just the phone badge.
    const std::pair<const char*, S> mobileStates[] = {{"_press_mobile", S::normal},
                                                      {"_close_mobile", S::closed},
                                                      {"_hands_up_mobile", S::waiting},
                                                      {"_forbid_mobile", S::forbidden},
                                                      {"_close_and_forbid_mobile", S::closedAndForbidden}};
    // One part has to be made a std::string first, because two character pointers cannot be joined
    // with a plus.
    for (const auto& [suffix, state] : mobileStates)
        table.emplace(std::string("ic_menu_audio") + suffix, menuIcon(microphone, state, true));
    // These names follow no common base, so they are written out in full.
    const std::pair<const char*, S> phoneStates[] = {{"ic_phone_normal", S::normal},
                                                     {"ic_phone_close", S::closed},
                                                     {"ic_phone_waitting", S::waiting},
                                                     {"ic_phone_forbid", S::forbidden},
                                                     {"ic_phone_forbid_and_close", S::closedAndForbidden}};
    for (const auto& [name, state] : phoneStates) table.emplace(name, menuIcon(handset, state));
    table.emplace("ic_video_list_mutil", glyph(40, [](CGContext& c, CGRect box) {
                      // The grey camera is drawn first, towards the upper right; the white one
                      // then covers part of it and appears to stand in front. Each takes 24 of the
                      // 40 points.
                      BundlePictures::videoCamera(c, part(box, 0.3, 0.1, 0.6, 0.6), kUnavailableInk);
                      BundlePictures::videoCamera(c, part(box, 0.1, 0.3, 0.6, 0.6), kInk);
                  }));
    // The toolbar's other buttons: normal, pressed and unavailable.
    const std::pair<const char*, Symbol> tools[] = {{"ic_menu_hands_up", hand},
                                                    {"ic_menu_new", newPage},
                                                    {"ic_menu_camera", stillCamera},
                                                    {"ic_menu_doc_list", documentList}};
    // Each tool gives three entries, for example "ic_menu_new", "ic_menu_new_press" and
    // "ic_menu_new_unavailable".
    for (const auto& [base, symbol] : tools) {
        table.emplace(base, menuIcon(symbol, S::normal));
        table.emplace(std::string(base) + "_press", menuIcon(symbol, S::pressed));
        table.emplace(std::string(base) + "_unavailable", menuIcon(symbol, S::unavailable));
    }
    // The raised hand alone among the tools has a fourth state, so it is added outside the loop.
    table.emplace("ic_menu_hands_up_waiting", menuIcon(hand, S::waiting));
    return table;
}

BundlePictures::Table pictureTable()
{
    // Holds the pictures with fixed names; those that depend on a pen colour are added by the loop
    // after it.
    BundlePictures::Table table{
        // Colours the views paint as pictures.
        {"ic_more_lineColor", flat({1, 1}, UIColor{1, 1, 1, 0.3})},
        {"ic_userList_interval_LineColor", flat({1, 1}, UIColor{1, 1, 1, 0.15})},
        {"ic_list_count_bg", flat({8, 8}, UIColor{0.18, 0.2, 0.23, 1})},
        {"bg_Item_anonymous", flat({8, 8}, kTeal)},
        // The roster.
        {"bg_meeting_conf_info", flat({8, 8}, UIColor{0.12, 0.14, 0.16, 0.92})},
        {"ic_list_audio_control_btn_bg", {{80, 30}, [](CGContext& c, CGSize size) {
                                               // A radius of half the height, 15 points here, turns
                                               // the short sides into half circles.
                                               roundedRect(c, {{0, 0}, size}, size.height / 2, kTeal);
                                           }}},
        {"ic_list_pc_host", roleMark(kWaiting, false)},
        {"ic_list_mobile_host", roleMark(kWaiting, true)},
        {"ic_list_pc_presenter", roleMark(kTeal, false)},
        {"ic_list_mobile_presenter", roleMark(kTeal, true)},
        {"ic_list_hands_up", glyph(24, [](CGContext& c, CGRect box) { hand(c, box, kWaiting); })},
        // The settings list.
        {"ic_more_quality", glyph(24, [](CGContext& c, CGRect box) { qualityBars(c, box, kInk); })},
        {"ic_more_follow", glyph(24, [](CGContext& c, CGRect box) { follow(c, box, kInk); })},
        // The pointer shown on a shared board.
        {"antModule_ic_directive", glyph(24, [](CGContext& c, CGRect box) {
             circle(c, box, kInk);
             // The red disc leaves a white rim of 0.18 of the width, 4.32 points at this size.
             circle(c, part(box, 0.18, 0.18, 0.64, 0.64), kForbidden);
         })},
        // The document browser's cells.
        {"docModule_ic_delete_normal", glyph(24, [](CGContext& c, CGRect box) {
             circle(c, box, kForbidden);
             polyline(c, {at(box, 0.28, 0.5), at(box, 0.72, 0.5)}, kInk, box.size.width * 0.12);
         })},
        {"docModule_ic_browse_default", {{80, 60}, [](CGContext& c, CGSize size) {
                                              const CGRect box{{0, 0}, size};
                                              roundedRect(c, box, 6, UIColor{0.2, 0.22, 0.24, 1});
                                              // On the 80 by 60 ground the triangle has its
                                              // corners at (32, 16.8), (51.2, 30) and (32, 43.2),
                                              // pointing right.
                                              polygon(c, {at(box, 0.4, 0.28), at(box, 0.64, 0.5), at(box, 0.4, 0.72)}, kInk);
                                          }}},
        {"docModule_ic_browse_loading", {{80, 60}, [](CGContext& c, CGSize size) {
                                              const CGRect box{{0, 0}, size};
                                              roundedRect(c, box, 6, UIColor{0.2, 0.22, 0.24, 1});
                                              // The picture is wider than it is high, so the two
                                              // fractions differ to keep the dots nearly round:
                                              // 0.08 of 80 is 6.4 points and 0.11 of 60 is 6.6.
                                              for (double x : {0.3, 0.46, 0.62}) circle(c, part(box, x, 0.44, 0.08, 0.11), kUnavailableInk);
                                          }}},
        // The annotation toolbar.
        {"antModule_ic_annotate_brush", toolIcon(BundlePictures::pencil, kInk)},
        {"antModule_ic_annotate_brush_unavailable", toolIcon(BundlePictures::pencil, kUnavailableInk)},
        {"antModule_ic_annotate_eraser", toolIcon(eraser, kInk)},
        {"antModule_ic_annotate_eraser_unavailable", toolIcon(eraser, kUnavailableInk)},
        {"antModule_ic_annotate_eraser_checked", toolIcon(eraser, kTeal, true)},
        {"antModule_ic_annotate_style_unavailable", colourSwatch(kUnavailableInk)},
        {"antModule_ic_dir", toolIcon(pointer, kInk)},
        {"antModule_ic_dir_checked", toolIcon(pointer, kTeal, true)},
        {"antModule_ic_clean", toolIcon(wipePage, kInk)},
        {"antModule_ic_meeting_more", toolIcon(verticalDots, kInk)},
    };
    // The pen's five colours: the style button and the checked brush in each.
    const std::pair<const char*, UIColor> pens[] = {
        {"red", kRed}, {"yellow", kYellow}, {"green", kGreen}, {"blue", kBlue}, {"black", kBlack}};
    // Each pen adds two pictures; "red" gives "antModule_ic_annotate_style_red" and
    // "antModule_ic_annotate_brush_checked_red". The colour is used as the swatch in one and as
    // the pencil's ink in the other.
    for (const auto& [name, colour] : pens) {
        table.emplace(std::string("antModule_ic_annotate_style_") + name, colourSwatch(colour));
        table.emplace(std::string("antModule_ic_annotate_brush_checked_") + name,
                      toolIcon(BundlePictures::pencil, colour, true));
    }
    return table;
}

}  // namespace sdk_kit_resources

fs::path SdkKitResources::pictureFolder(const fs::path& bundle) { return bundle / "ZAVudeRIVBundle.bundle" / "img"; }

// A sibling of the picture folder in the same bundle, so the menu icons are kept apart from the
// general pictures.
fs::path SdkKitResources::menuIconFolder(const fs::path& bundle)
{
    return bundle / "ZAVudeRIVBundle.bundle" / "menuicon";
}

const BundlePictures::Table& SdkKitResources::pictures()
{
    // The builder runs once, at the first call; later calls return the same table, which lives
    // until the program ends.
    static const BundlePictures::Table all = sdk_kit_resources::pictureTable();
    return all;
}

const BundlePictures::Table& SdkKitResources::menuIcons()
{
    static const BundlePictures::Table all = sdk_kit_resources::menuIconTable();
    return all;
}

bool SdkKitResources::writeInto(const fs::path& bundle)
{
    // The menu icons are attempted only when the general pictures have all been written; after a
    // failure there the second folder is not touched.
    return BundlePictures::writeInto(pictureFolder(bundle), pictures()) &&
           BundlePictures::writeInto(menuIconFolder(bundle), menuIcons());
}
