#include "ZULPro/view/RealtimeVideo/AudioRealtimeToolBar_iPhone.h"

#include "oskit/board/ViewTemplate.h"
#include "oskit/ui/UIColor.h"

using namespace oskit::ui;

namespace {

const char* const audioToolBarTemplate = R"({
  "size": [375, 160],
  "styles": {
    "round": {"font": 15, "color": "#FFFFFF", "cornerRadius": 28, "clips": true},
    "talk": {"font": 14, "color": "#FFFFFF", "background": "#FFFFFF33", "cornerRadius": 8, "clips": true}
  },
  "views": [
    {"name": "duration", "class": "UILabel", "frame": [0, 12, 375, 24], "font": 17, "color": "#FFFFFF",
     "alignment": "center", "autoresizing": ["flexibleWidth"]},
    {"name": "spreaker", "class": "UIButton", "style": "talk", "frame": [20, 84, 100, 56], "signal": "spreaker",
     "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]},
    {"name": "cancel", "class": "UIButton", "style": "round", "frame": [137, 84, 100, 56], "background": "#E5412D",
     "signal": "cancel", "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]},
    {"name": "microphone", "class": "UIButton", "style": "talk", "frame": [255, 84, 100, 56], "signal": "microphone",
     "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]},
    {"name": "answer", "class": "UIButton", "style": "round", "frame": [47, 84, 120, 56], "background": "#2DBE60",
     "signal": "answer", "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]},
    {"name": "reject", "class": "UIButton", "style": "round", "frame": [208, 84, 120, 56], "background": "#E5412D",
     "signal": "reject", "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]}
  ]})";

}  // namespace

AudioRealtimeToolBar_iPhone::AudioRealtimeToolBar_iPhone(CGRect frame) : RealtimeToolBarCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), audioToolBarTemplate);
}

std::shared_ptr<AudioRealtimeToolBar_iPhone> AudioRealtimeToolBar_iPhone::create(CGRect frame)
{
    return cell<AudioRealtimeToolBar_iPhone>(frame);
}

void AudioRealtimeToolBar_iPhone::load()
{
    RealtimeToolBarCell::load();
    spreaker_ = viewNamed<UIButton>("spreaker");
    spreaker_->setTitleColor_forState(UIColor::colorWithRGBHex(0x2989FF), UIControlStateSelected);
}

std::vector<std::shared_ptr<UIButton>> AudioRealtimeToolBar_iPhone::talkingButtons() const
{
    return {spreaker_, microphone()};
}

void AudioRealtimeToolBar_iPhone::setTalkingTitles()
{
    setTitle(*spreaker_, "Speaker");
}
