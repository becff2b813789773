#include "ZULPro/view/Meeting/resources/MeetingResources.h"

#include "ZULPro/app/resources/confkit/ConfKitResources.h"

using namespace oskit::ui;

namespace meeting_resources {

using Picture = BundlePictures::Picture;
constexpr auto& at = BundlePictures::at;
constexpr auto& part = BundlePictures::part;
constexpr auto& circle = BundlePictures::circle;
constexpr auto& polyline = BundlePictures::polyline;
constexpr auto& polygon = BundlePictures::polygon;
constexpr auto& roundedRect = BundlePictures::roundedRect;

const UIColor kWhite{1, 1, 1, 1};
const UIColor kStripGround{0.2, 0.22, 0.24, 0.9};
const UIColor kHangUpRed{0.86, 0.2, 0.18, 1};
const UIColor kPanelGround{0.12, 0.14, 0.16, 1};
const UIColor kPaper{0.96, 0.96, 0.97, 1};
const UIColor kPaleGrey{0.8, 0.82, 0.85, 1};

// The strip's buttons are 50 points round, the reduce button 40.
constexpr double kStripButton = 50;
constexpr double kReduceButton = 40;

void camera(CGContext& c, CGRect box, const UIColor& ink)
{
    roundedRect(c, part(box, 0, 0.22, 0.64, 0.56), box.size.width * 0.08, ink);
    polygon(c, {at(box, 0.68, 0.5), at(box, 1, 0.26), at(box, 1, 0.74)}, ink);
}

void microphone(CGContext& c, CGRect box, const UIColor& ink)
{
    roundedRect(c, part(box, 0.34, 0, 0.32, 0.6), box.size.width * 0.16, ink);
    const double width = box.size.width * 0.08;
    polyline(c, {at(box, 0.2, 0.42), at(box, 0.24, 0.6), at(box, 0.38, 0.72), at(box, 0.5, 0.74),
                 at(box, 0.62, 0.72), at(box, 0.76, 0.6), at(box, 0.8, 0.42)},
             ink, width);
    polyline(c, {at(box, 0.5, 0.76), at(box, 0.5, 0.94)}, ink, width);
    polyline(c, {at(box, 0.32, 0.96), at(box, 0.68, 0.96)}, ink, width);
}

// A slash across, for a device turned off.
void slash(CGContext& c, CGRect box, const UIColor& ink, const UIColor& ground)
{
    polyline(c, {at(box, 0.1, 0.1), at(box, 0.9, 0.9)}, ground, box.size.width * 0.2);
    polyline(c, {at(box, 0.1, 0.1), at(box, 0.9, 0.9)}, ink, box.size.width * 0.09);
}

// A round strip button: a symbol in white on the ground's disc.
Picture stripButton(const UIColor& ground, std::function<void(CGContext&, CGRect)> symbol)
{
    return {{kStripButton, kStripButton}, [ground, symbol](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                circle(c, whole, ground);
                symbol(c, whole.insetBy(size.width * 0.26, size.height * 0.26));
            }};
}

Picture deviceButton(void (*device)(CGContext&, CGRect, const UIColor&), bool off)
{
    return stripButton(kStripGround, [device, off](CGContext& c, CGRect box) {
        device(c, box, kWhite);
        if (off) slash(c, box, kWhite, kStripGround);
    });
}

// A door with an arrow leaving it.
Picture exitButton()
{
    return stripButton(kHangUpRed, [](CGContext& c, CGRect box) {
        const double width = box.size.width * 0.1;
        polyline(c, {at(box, 0.55, 0.05), at(box, 0.05, 0.05), at(box, 0.05, 0.95), at(box, 0.55, 0.95)}, kWhite, width);
        polyline(c, {at(box, 0.35, 0.5), at(box, 0.95, 0.5)}, kWhite, width);
        polyline(c, {at(box, 0.75, 0.3), at(box, 0.95, 0.5), at(box, 0.75, 0.7)}, kWhite, width);
    });
}

// A camera between two arrows turning round.
Picture switchCameraButton()
{
    return stripButton(kStripGround, [](CGContext& c, CGRect box) {
        camera(c, part(box, 0.15, 0.2, 0.7, 0.6), kWhite);
        const double width = box.size.width * 0.07;
        polyline(c, {at(box, 0.1, 0.15), at(box, 0.5, 0), at(box, 0.9, 0.15)}, kWhite, width);
        polyline(c, {at(box, 0.1, 0.85), at(box, 0.5, 1), at(box, 0.9, 0.85)}, kWhite, width);
    });
}

// Two corners pointing inwards: the window shrinks to its thumbnail.
Picture reduceButton()
{
    return {{kReduceButton, kReduceButton}, [](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                roundedRect(c, whole, size.width * 0.2, kStripGround);
                const CGRect box = whole.insetBy(size.width * 0.25, size.height * 0.25);
                const double width = box.size.width * 0.1;
                polyline(c, {at(box, 0, 0), at(box, 0.4, 0.4)}, kWhite, width);
                polyline(c, {at(box, 0.4, 0.1), at(box, 0.4, 0.4), at(box, 0.1, 0.4)}, kWhite, width);
                polyline(c, {at(box, 1, 1), at(box, 0.6, 0.6)}, kWhite, width);
                polyline(c, {at(box, 0.6, 0.9), at(box, 0.6, 0.6), at(box, 0.9, 0.6)}, kWhite, width);
            }};
}

// The annotation bar's handle: a tab on the panel's left with a chevron pointing the way it slides.
Picture handle(bool pointsLeft)
{
    return {{20, 60}, [pointsLeft](CGContext& c, CGSize size) {
                const CGRect whole{{0, 0}, size};
                roundedRect(c, whole, 6, kPanelGround);
                const double tip = pointsLeft ? 0.3 : 0.7, tail = pointsLeft ? 0.7 : 0.3;
                polyline(c, {at(whole, tail, 0.4), at(whole, tip, 0.5), at(whole, tail, 0.6)}, kWhite, 2.5);
            }};
}

// A list of pages.
Picture documentList()
{
    return {{24, 24}, [](CGContext& c, CGSize size) {
                const CGRect box{{0, 0}, size};
                roundedRect(c, part(box, 0.18, 0.06, 0.64, 0.88), 2, kWhite);
                for (double y : {0.3, 0.5, 0.7})
                    polyline(c, {at(box, 0.3, y), at(box, 0.7, y)}, kPanelGround, 1.6);
            }};
}

// A "!" in an orange disc.
Picture toastMark()
{
    return {{20, 20}, [](CGContext& c, CGSize size) {
                const CGRect box{{0, 0}, size};
                circle(c, box, UIColor{0.96, 0.6, 0.1, 1});
                roundedRect(c, part(box, 0.43, 0.18, 0.14, 0.42), 1, kWhite);
                circle(c, part(box, 0.42, 0.68, 0.16, 0.16), kWhite);
            }};
}

// The empty meeting list: a pale camera on a pale disc.
Picture noMeeting()
{
    return {{72, 72}, [](CGContext& c, CGSize size) {
                const CGRect box{{0, 0}, size};
                circle(c, box, UIColor{0.92, 0.93, 0.95, 1});
                camera(c, part(box, 0.22, 0.25, 0.56, 0.5), kPaleGrey);
            }};
}

Picture flat(CGSize aSize, const UIColor& colour)
{
    return {aSize, [colour](CGContext& c, CGSize size) {
                c.setFillColor(colour);
                c.fillRect({{0, 0}, size});
            }};
}

// The call screen's ground: dark, lighter towards the top, stretched over the whole screen.
Picture callGround()
{
    return {{32, 64}, [](CGContext& c, CGSize size) {
                for (int band = 0; band < 8; ++band) {
                    const double shade = 0.26 - band * 0.015;
                    c.setFillColor(UIColor{shade, shade + 0.01, shade + 0.03, 1});
                    c.fillRect({{0, size.height * band / 8}, {size.width, size.height / 8 + 0.5}});
                }
            }};
}

// The kit's own drawing of a picture the window also asks the app for.
Picture kitPicture(const char* name) { return ConfKitResources::pictures().at(name); }

}  // namespace meeting_resources

using namespace meeting_resources;

const BundlePictures::Table& MeetingResources::pictures()
{
    static const BundlePictures::Table all{
        // The live window's strips.
        {"EXITImage", exitButton()},
        {"rzqiehuanCamera", switchCameraButton()},
        {"rzopenCamera", deviceButton(camera, false)},
        {"rzcloseCamera", deviceButton(camera, true)},
        {"rzopenAudio", deviceButton(microphone, false)},
        {"rzcloseAudio", deviceButton(microphone, true)},
        {"scaleWindow", reduceButton()},
        {"nav_bg_horizontal", kitPicture("nav_bg_horizontal")},
        // The document bar over the annotation area.
        {"docModule_ic_doc_list", documentList()},
        {"docModule_ic_delete_state", kitPicture("docModule_ic_delete_state")},
        {"docModule_ic_delete_state_cancel", kitPicture("docModule_ic_delete_state_cancel")},
        {"docModule_ic_back_arrow", kitPicture("docModule_ic_back_arrow")},
        {"bg_ro_browse", flat({8, 8}, kPanelGround)},
        // The annotation bar: its size comes from these pictures, the palette's pickers are laid
        // out in its 211 points.
        {"antModule_ic_sidebar_on", handle(true)},
        {"antModule_ic_sidebar_off", handle(false)},
        {"antModule_ic_annotate_bg", {{44, 200}, [](CGContext& c, CGSize size) {
                                          roundedRect(c, {{0, 0}, size}, 6, kPanelGround);
                                      }}},
        {"antModule_ic_annotate_brush", kitPicture("antModule_ic_annotate_brush")},
        {"antModule_palette_bg", {{211, 120}, [](CGContext& c, CGSize size) {
                                      roundedRect(c, {{0, 0}, size}, 8, kPaper);
                                  }}},
        // Toasts, the video placeholder, the empty list and the call screen.
        {"guahao_tip_normal", toastMark()},
        {"ic_video_default", kitPicture("ic_video_default")},
        {"no_meeting", noMeeting()},
        {"realtimevideo_bg", callGround()},
    };
    return all;
}

bool MeetingResources::writeInto(const std::filesystem::path& bundle)
{
    return BundlePictures::writeInto(bundle, pictures());
}
