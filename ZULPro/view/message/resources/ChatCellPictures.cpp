#include "ZULPro/view/message/resources/ChatCellPictures.h"

using namespace oskit::ui;

namespace {

using Picture = BundlePictures::Picture;

// The call records' red, as their titles have it.
UIColor callRed() { return UIColor::colorWithDisplayP3Red_green_blue_alpha(1.0, 0.2118, 0.1451, 1.0); }
UIColor hex(std::uint32_t rgb) { return UIColor::colorWithRGBHex(rgb); }

// A handset lying from the top left to the bottom right.
Picture telephone()
{
    return {{20, 20}, [](CGContext& c, CGSize s) {
                const double w = s.width;
                BundlePictures::polyline(c, {{0.22 * w, 0.18 * w}, {0.14 * w, 0.42 * w}, {0.32 * w, 0.68 * w},
                                             {0.58 * w, 0.86 * w}, {0.82 * w, 0.8 * w}},
                                         callRed(), 0.2 * w);
                BundlePictures::circle(c, CGRectMake(0.1 * w, 0.05 * w, 0.26 * w, 0.26 * w), callRed());
                BundlePictures::circle(c, CGRectMake(0.7 * w, 0.68 * w, 0.26 * w, 0.26 * w), callRed());
            }};
}

// A camera body with its lens cone to the right.
Picture camera()
{
    return {{30, 18}, [](CGContext& c, CGSize s) {
                BundlePictures::roundedRect(c, CGRectMake(0, s.height * 0.1, s.width * 0.66, s.height * 0.8), 3, callRed());
                BundlePictures::polygon(c, {{s.width * 0.62, s.height * 0.5}, {s.width, s.height * 0.12}, {s.width, s.height * 0.88}},
                                        callRed());
            }};
}

// A white triangle in a dark ring, shown over a video's first frame.
Picture playButton()
{
    return {{50, 50}, [](CGContext& c, CGSize s) {
                BundlePictures::circle(c, CGRectMake(1, 1, s.width - 2, s.height - 2), UIColor::whiteColor());
                BundlePictures::circle(c, CGRectMake(4, 4, s.width - 8, s.height - 8), hex(0x333333));
                BundlePictures::polygon(c, {{s.width * 0.4, s.height * 0.28}, {s.width * 0.74, s.height * 0.5},
                                            {s.width * 0.4, s.height * 0.72}},
                                        UIColor::whiteColor());
            }};
}

// A grey frame with hills and a red mark: the picture could not be fetched.
Picture failedPicture()
{
    return {{68, 50}, [](CGContext& c, CGSize s) {
                BundlePictures::roundedRect(c, CGRectMake(0, 0, s.width, s.height), 6, hex(0xE4E6EA));
                BundlePictures::polygon(c, {{s.width * 0.12, s.height * 0.82}, {s.width * 0.38, s.height * 0.42},
                                            {s.width * 0.56, s.height * 0.66}, {s.width * 0.7, s.height * 0.52},
                                            {s.width * 0.88, s.height * 0.82}},
                                        hex(0xB3B8C0));
                BundlePictures::circle(c, CGRectMake(s.width * 0.62, s.height * 0.1, 18, 18), hex(0xE5484D));
                const double x = s.width * 0.62 + 9;
                BundlePictures::polyline(c, {{x, s.height * 0.1 + 4}, {x, s.height * 0.1 + 10.5}}, UIColor::whiteColor(), 2.5);
                BundlePictures::circle(c, CGRectMake(x - 1.4, s.height * 0.1 + 12.5, 2.8, 2.8), UIColor::whiteColor());
            }};
}

// A square of map with two roads and a red pin.
Picture mapWithPin()
{
    return {{70, 70}, [](CGContext& c, CGSize s) {
                BundlePictures::roundedRect(c, CGRectMake(0, 0, s.width, s.height), 8, hex(0xDDEFD9));
                BundlePictures::polyline(c, {{0, s.height * 0.7}, {s.width, s.height * 0.45}}, UIColor::whiteColor(), 6);
                BundlePictures::polyline(c, {{s.width * 0.3, 0}, {s.width * 0.42, s.height}}, hex(0xF7E3A1), 5);
                const CGPoint tip{s.width * 0.55, s.height * 0.62};
                BundlePictures::polygon(c, {{tip.x - 10, tip.y - 20}, {tip.x + 10, tip.y - 20}, tip}, hex(0xE5484D));
                BundlePictures::circle(c, CGRectMake(tip.x - 12, tip.y - 36, 24, 24), hex(0xE5484D));
                BundlePictures::circle(c, CGRectMake(tip.x - 5, tip.y - 29, 10, 10), UIColor::whiteColor());
            }};
}

}  // namespace

const BundlePictures::Table& ChatCellPictures::pictures()
{
    static const BundlePictures::Table all{
        {"av_audio", telephone()},
        {"av_video", camera()},
        {"video_play", playButton()},
        {"downloadImageFailed", failedPicture()},
        {"Location_display", mapWithPin()},
    };
    return all;
}
