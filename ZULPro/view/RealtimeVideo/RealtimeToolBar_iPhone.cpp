#include "ZULPro/view/RealtimeVideo/RealtimeToolBar_iPhone.h"

#include "oskit/board/ViewTemplate.h"
#include "oskit/ui/UIColor.h"

using namespace oskit::ui;

namespace {

const char* const videoToolBarTemplate = R"({
  "size": [375, 230],
  "styles": {
    "round": {"font": 15, "color": "#FFFFFF", "cornerRadius": 28, "clips": true},
    "talk": {"font": 13, "color": "#FFFFFF", "background": "#FFFFFF33", "cornerRadius": 8, "clips": true}
  },
  "views": [
    {"name": "duration", "class": "UILabel", "frame": [0, 12, 375, 24], "font": 17, "color": "#FFFFFF",
     "alignment": "center", "autoresizing": ["flexibleWidth"]},
    {"name": "switchcamera", "class": "UIButton", "style": "talk", "frame": [15, 56, 105, 56],
     "signal": "switchcamera", "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]},
    {"name": "microphone", "class": "UIButton", "style": "talk", "frame": [135, 56, 105, 56],
     "signal": "microphone", "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]},
    {"name": "video", "class": "UIButton", "style": "talk", "frame": [255, 56, 105, 56], "signal": "video",
     "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]},
    {"name": "cancel", "class": "UIButton", "style": "round", "frame": [127, 150, 120, 56], "background": "#E5412D",
     "signal": "cancel", "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]},
    {"name": "answer", "class": "UIButton", "style": "round", "frame": [47, 150, 120, 56], "background": "#2DBE60",
     "signal": "answer", "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]},
    {"name": "reject", "class": "UIButton", "style": "round", "frame": [208, 150, 120, 56], "background": "#E5412D",
     "signal": "reject", "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]}
  ]})";

}  // namespace

RealtimeToolBar_iPhone::RealtimeToolBar_iPhone(CGRect frame) : RealtimeToolBarCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), videoToolBarTemplate);
}

std::shared_ptr<RealtimeToolBar_iPhone> RealtimeToolBar_iPhone::create(CGRect frame)
{
    return cell<RealtimeToolBar_iPhone>(frame);
}

void RealtimeToolBar_iPhone::load()
{
    RealtimeToolBarCell::load();
    switchcamera_ = viewNamed<UIButton>("switchcamera");
    video_ = viewNamed<UIButton>("video");
    video_->setTitleColor_forState(UIColor::colorWithRGBHex(0x2989FF), UIControlStateSelected);
}

std::vector<std::shared_ptr<UIButton>> RealtimeToolBar_iPhone::talkingButtons() const
{
    return {switchcamera_, microphone(), video_};
}

void RealtimeToolBar_iPhone::setTalkingTitles()
{
    setTitle(*switchcamera_, "Switch camera");
    setTitle(*video_, "Close camera");
}

void RealtimeToolBar_iPhone::CloseCamera(bool cameraOff)
{
    setTitle(*video_, cameraOff ? "Open camera" : "Close camera");
}
