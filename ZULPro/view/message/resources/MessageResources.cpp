#include "ZULPro/view/message/resources/MessageResources.h"

#include <cstdint>

#include "ZULPro/common/AppLook.h"
#include "ZULPro/view/message/resources/ChatCellPictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

using Picture = BundlePictures::Picture;
using Glyph = BundlePictures::Glyph;
constexpr auto& at = BundlePictures::at;
constexpr auto& part = BundlePictures::part;
constexpr auto& circle = BundlePictures::circle;
constexpr auto& polyline = BundlePictures::polyline;
constexpr auto& polygon = BundlePictures::polygon;
constexpr auto& roundedRect = BundlePictures::roundedRect;
constexpr auto& person = BundlePictures::person;
constexpr auto& twoPeople = BundlePictures::twoPeople;
constexpr auto& bubble = BundlePictures::bubble;

// A row's avatar is round and as big as the row's avatar button; the empty list's tip and the
// login board's user picture are 72 points; the plus menu's icons sit in rows 44 high.
constexpr CGSize kAvatarSize{50, 50};
constexpr CGSize kLargeSize{72, 72};
constexpr CGSize kMenuIconSize{22, 22};
// The plus menu is dark: its icons are white and their cut-outs take the menu's colour.
constexpr std::uint32_t kMenuColour = 0x4A4A4A;

UIColor hex(std::uint32_t rgb) { return UIColor::colorWithRGBHex(rgb); }

// ---- Symbols ----------------------------------------------------------------------------------

// A person with a plus beside them.
void personWithPlus(CGContext& c, CGRect box, const UIColor& ink, const UIColor& ground)
{
    person(c, part(box, 0, 0.12, 0.76, 0.88), ink, ground);
    const double width = box.size.width * 0.1;
    polyline(c, {at(box, 0.84, 0.18), at(box, 0.84, 0.5)}, ink, width);
    polyline(c, {at(box, 0.68, 0.34), at(box, 1.0, 0.34)}, ink, width);
}

// A megaphone calling out.
void megaphone(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    roundedRect(c, part(box, 0, 0.36, 0.2, 0.3), box.size.width * 0.04, ink);
    polygon(c, {at(box, 0.18, 0.36), at(box, 0.7, 0.08), at(box, 0.7, 0.94), at(box, 0.18, 0.66)}, ink);
    polyline(c, {at(box, 0.24, 0.66), at(box, 0.34, 0.92)}, ink, box.size.width * 0.1);
    const double width = box.size.width * 0.07;
    polyline(c, {at(box, 0.82, 0.34), at(box, 0.82, 0.68)}, ink, width);
    polyline(c, {at(box, 0.96, 0.24), at(box, 0.96, 0.78)}, ink, width);
}

// A video camera.
void camera(CGContext& c, CGRect box, const UIColor& ink, const UIColor& ground)
{
    roundedRect(c, part(box, 0, 0.2, 0.7, 0.6), box.size.width * 0.1, ink);
    polygon(c, {at(box, 0.66, 0.5), at(box, 1, 0.24), at(box, 1, 0.76)}, ink);
    circle(c, part(box, 0.1, 0.3, 0.14, 0.14), ground);
}

// A screen playing.
void liveScreen(CGContext& c, CGRect box, const UIColor& ink, const UIColor& ground)
{
    roundedRect(c, part(box, 0, 0.08, 1, 0.7), box.size.width * 0.1, ink);
    polygon(c, {at(box, 0.4, 0.24), at(box, 0.68, 0.43), at(box, 0.4, 0.62)}, ground);
    polyline(c, {at(box, 0.3, 0.94), at(box, 0.7, 0.94)}, ink, box.size.width * 0.08);
}

// A computer screen on its stand.
void computer(CGContext& c, CGRect box, const UIColor& ink, const UIColor& ground)
{
    roundedRect(c, part(box, 0, 0.06, 1, 0.66), box.size.width * 0.08, ink);
    roundedRect(c, part(box, 0.1, 0.16, 0.8, 0.46), box.size.width * 0.03, ground);
    polygon(c, {at(box, 0.42, 0.72), at(box, 0.58, 0.72), at(box, 0.62, 0.9), at(box, 0.38, 0.9)}, ink);
    polyline(c, {at(box, 0.26, 0.94), at(box, 0.74, 0.94)}, ink, box.size.width * 0.08);
}

// A page of text.
void notice(CGContext& c, CGRect box, const UIColor& ink, const UIColor& ground)
{
    roundedRect(c, part(box, 0.1, 0, 0.8, 1), box.size.width * 0.1, ink);
    const double width = box.size.width * 0.08;
    for (double y : {0.26, 0.48}) polyline(c, {at(box, 0.28, y), at(box, 0.72, y)}, ground, width);
    polyline(c, {at(box, 0.28, 0.7), at(box, 0.54, 0.7)}, ground, width);
}

// The corners of a viewfinder with the scanning line.
void scanner(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    const double width = box.size.width * 0.09;
    polyline(c, {at(box, 0.05, 0.32), at(box, 0.05, 0.05), at(box, 0.32, 0.05)}, ink, width);
    polyline(c, {at(box, 0.68, 0.05), at(box, 0.95, 0.05), at(box, 0.95, 0.32)}, ink, width);
    polyline(c, {at(box, 0.95, 0.68), at(box, 0.95, 0.95), at(box, 0.68, 0.95)}, ink, width);
    polyline(c, {at(box, 0.32, 0.95), at(box, 0.05, 0.95), at(box, 0.05, 0.68)}, ink, width);
    polyline(c, {at(box, 0.2, 0.5), at(box, 0.8, 0.5)}, ink, width);
}

// ---- Pictures ---------------------------------------------------------------------------------

// A round avatar of one colour with a white symbol.
Picture avatar(const UIColor& colour, Glyph glyph)
{
    return {kAvatarSize, [colour, glyph](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                circle(c, whole, colour);
                glyph(c, whole.insetBy(size.width * 0.24, size.height * 0.24), UIColor::whiteColor(), colour);
            }};
}

// Three lines, each after a dot.
void listLines(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    for (double y : {0.2, 0.5, 0.8}) {
        circle(c, part(box, 0, y - 0.08, 0.16, 0.16), ink);
        polyline(c, {at(box, 0.3, y), at(box, 1.0, y)}, ink, box.size.height * 0.1);
    }
}

// The chat screen's navigation buttons: the symbol in white, as the blue bar's other items.
// Three dots in a row: the "more" of a navigation bar.
void threeDots(CGContext& c, CGRect box, const UIColor& ink, const UIColor&)
{
    for (const double left : {0.0, 0.345, 0.69}) circle(c, part(box, left, 0.345, 0.31, 0.31), ink);
}

Picture barIcon(Glyph glyph)
{
    return {kMenuIconSize, [glyph](CGContext& c, CGSize size) {
                glyph(c, {{1, 1}, {size.width - 2, size.height - 2}}, UIColor::whiteColor(), AppLook::blueColor());
            }};
}

Picture menuIcon(Glyph glyph)
{
    return {kMenuIconSize, [glyph](CGContext& c, CGSize size) {
                glyph(c, {{1, 1}, {size.width - 2, size.height - 2}}, UIColor::whiteColor(), hex(kMenuColour));
            }};
}

// The empty list's tip: a pale bubble.
Picture emptyListTip()
{
    return {kLargeSize, [](CGContext& c, CGSize size) {
                bubble(c, CGRect{{0, 0}, size}.insetBy(4, 8), hex(0xD5DAE1), UIColor::whiteColor());
            }};
}

// A user without a picture of their own: a grey outline of a person.
Picture defaultUser()
{
    return {kLargeSize, [](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                circle(c, whole, hex(0xC8CDD4));
                c.saveGState();
                c.beginPath();
                c.addEllipseInRect(whole);
                c.clip();
                person(c, whole.insetBy(size.width * 0.18, size.height * 0.16).offsetBy(0, size.height * 0.1),
                       UIColor::whiteColor(), UIColor::whiteColor());
                c.restoreGState();
            }};
}

// A chat bubble: a rounded box with a small tail beside the sender's avatar, near the top. The
// cells stretch it from its middle, so corners and tail keep their shape.
Picture chatBubble(bool outgoing, const UIColor& fill, const UIColor& edge)
{
    return {{40, 36}, [=](CGContext& c, CGSize size) {
                const double tail = 6;
                const CGRect box{{outgoing ? 0 : tail, 0}, {size.width - tail, size.height}};
                roundedRect(c, box, 8, edge);
                roundedRect(c, box.insetBy(0.5, 0.5), 7.5, fill);
                const double edgeX = outgoing ? box.maxX() - 1 : box.minX() + 1;
                const double tipX = outgoing ? size.width : 0;
                polygon(c, {{edgeX, 10}, {tipX, 14}, {edgeX, 18}}, fill);
            }};
}

// The mark of a message that could not be sent: a red disc with a white "!".
Picture failedMark()
{
    return {{16, 16}, [](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                circle(c, whole, hex(0xE64340));
                polyline(c, {at(whole, 0.5, 0.22), at(whole, 0.5, 0.58)}, UIColor::whiteColor(), size.width * 0.14);
                circle(c, part(whole, 0.42, 0.7, 0.16, 0.16), UIColor::whiteColor());
            }};
}

// The tick of multi-select: an empty ring, or a blue disc with a white check once chosen.
Picture selectTick(bool chosen)
{
    return {{20, 20}, [chosen](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                circle(c, whole, chosen ? AppLook::blueColor() : hex(0xB5BBC4));
                if (!chosen) {
                    circle(c, whole.insetBy(1.5, 1.5), UIColor::whiteColor());
                    return;
                }
                polyline(c, {at(whole, 0.27, 0.52), at(whole, 0.44, 0.68), at(whole, 0.74, 0.34)}, UIColor::whiteColor(),
                         size.width * 0.1);
            }};
}

// ---- Voice rows -------------------------------------------------------------------------------

// The wave of a voice row: a dot and up to three arcs spreading from it, towards the left on the
// user's own (blue) bubbles and towards the right on others' (white) ones; frame n of the
// playing animation shows n arcs.
Picture voiceWave(bool outgoing, int arcs)
{
    return {{20, 20}, [outgoing, arcs](CGContext& c, CGSize size) {
                const UIColor ink = outgoing ? UIColor::whiteColor() : hex(0x555555);
                const double cx = outgoing ? size.width * 0.85 : size.width * 0.15;
                const double cy = size.height / 2;
                const double dot = size.width * 0.17;
                circle(c, {{cx - dot, cy - dot}, {2 * dot, 2 * dot}}, ink);
                const double spread = std::numbers::pi * 5 / 18;
                const double facing = outgoing ? std::numbers::pi : 0;
                c.setStrokeColor(ink);
                c.setLineWidth(size.width * 0.17);
                for (int n = 1; n <= arcs; ++n) {
                    c.beginPath();
                    c.addArc(cx, cy, size.width * (0.3 + 0.25 * (n - 1)), facing - spread, facing + spread, false);
                    c.strokePath();
                }
            }};
}

}  // namespace

const BundlePictures::Table& MessageResources::pictures()
{
    static const BundlePictures::Table all{
        {"chat_group", avatar(AppLook::blueColor(), twoPeople)},
        {"chat_talk_group", avatar(hex(0x42D662), bubble)},
        {"chat_mass", avatar(hex(0xFF943E), megaphone)},
        {"chat_meeting", avatar(hex(0x5E97F6), camera)},
        {"chat_live", avatar(hex(0xF57452), liveScreen)},
        {"chat_friend", avatar(hex(0x26B3A8), personWithPlus)},
        {"chat_pc", avatar(hex(0x8E9BAE), computer)},
        {"chat_bulletin", avatar(hex(0xF2B134), notice)},
        {"nomessage_tip", emptyListTip()},
        {"nogroup_tip", avatar(hex(0xD5DAE1), twoPeople)},
        {"no_meeting", avatar(hex(0xD5DAE1), camera)},
        {"icon_menu_talk", menuIcon(bubble)},
        {"icon_menu_group", menuIcon(twoPeople)},
        {"icon_menu_scan", menuIcon(scanner)},
        {"icon_menu_pc", menuIcon(computer)},
        {"icon_menu_friend", menuIcon(personWithPlus)},
        {"default_user", defaultUser()},
        {"user_info", barIcon(person)},
        {"group_info", barIcon(twoPeople)},
        {"user_list", barIcon(listLines)},
        {"more_nav", barIcon(threeDots)},
        {"paopao_out", chatBubble(true, AppLook::blueColor(), AppLook::blueColor())},
        {"paopao_in", chatBubble(false, UIColor::whiteColor(), hex(0xDDE1E6))},
        {"paopao_collect", chatBubble(false, hex(0xF4F5F8), hex(0xDDE1E6))},
        {"msg_failed", failedMark()},
        {"btn_choose", selectTick(false)},
        {"btn_choose_hover", selectTick(true)},
        {"sound_out1", voiceWave(true, 1)},
        {"sound_out2", voiceWave(true, 2)},
        {"sound_out3", voiceWave(true, 3)},
        {"sound_in1", voiceWave(false, 1)},
        {"sound_in2", voiceWave(false, 2)},
        {"sound_in3", voiceWave(false, 3)},
    };
    return all;
}

bool MessageResources::writeInto(const fs::path& bundle)
{
    return BundlePictures::writeInto(bundle, pictures()) && BundlePictures::writeInto(bundle, ChatCellPictures::pictures());
}
