#include "ZULPro/view/RealtimeVideo/RealtimeToolBarCell.h"

#include "ZULPro/common/ZODUtility.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIColor.h"

using namespace oskit::ui;

namespace {

using State = std::shared_ptr<const int64_t>;

}  // namespace

void RealtimeToolBarCell::load()
{
    answer_ = viewNamed<UIButton>("answer");
    reject_ = viewNamed<UIButton>("reject");
    microphone_ = viewNamed<UIButton>("microphone");
    cancel_ = viewNamed<UIButton>("cancel");
    duration_ = viewNamed<UILabel>("duration");
    // A muted microphone shows in the button's colour, as do the toolbars' other switches.
    microphone_->setTitleColor_forState(UIColor::colorWithRGBHex(0x2989FF), UIControlStateSelected);
}

void RealtimeToolBarCell::unload()
{
    stopCounting();
}

bool RealtimeToolBarCell::dataWillChange(const std::any& newData)
{
    const auto* current = std::any_cast<State>(&data());
    const auto* next = std::any_cast<State>(&newData);
    if (!current || !next) return true;
    return current->get() != next->get();
}

int64_t RealtimeToolBarCell::state() const
{
    const auto* current = std::any_cast<State>(&data());
    return current && *current ? **current : -1;
}

void RealtimeToolBarCell::setState(int64_t state)
{
    setData(State(std::make_shared<const int64_t>(state)));
}

void RealtimeToolBarCell::setTitle(UIButton& button, const char* key)
{
    button.setTitle_forState(oskit::L(key), UIControlStateNormal);
}

void RealtimeToolBarCell::dataDidChanged()
{
    setTitle(*answer_, "Answer");
    setTitle(*reject_, "Refuse");
    setTitle(*microphone_, "Mic");
    setTalkingTitles();
    switch (state()) {
    case kStateTalking: showTalking(); break;
    case kStateRinging: showRinging(); break;
    case kStateCalling: showCalling(); break;
    default: break;
    }
    relayout();
}

void RealtimeToolBarCell::showTalking()
{
    for (const auto& button : talkingButtons()) button->setHidden(false);
    cancel_->setHidden(false);
    setTitle(*cancel_, "Hang up");
    answer_->setHidden(true);
    reject_->setHidden(true);
    timer_ = oskit::Timer::scheduled(1000, true, [this] { updateTimeLabel(); });
    talkSeconds_ = 0;
}

void RealtimeToolBarCell::showRinging()
{
    for (const auto& button : talkingButtons()) button->setHidden(true);
    cancel_->setHidden(true);
    answer_->setHidden(false);
    reject_->setHidden(false);
    duration_->setText("");
}

void RealtimeToolBarCell::showCalling()
{
    for (const auto& button : talkingButtons()) button->setHidden(true);
    cancel_->setHidden(false);
    setTitle(*cancel_, "Cancel");
    answer_->setHidden(true);
    reject_->setHidden(true);
    duration_->setText("");
}

void RealtimeToolBarCell::updateTimeLabel()
{
    ++talkSeconds_;
    duration_->setText(ZODUtility::transformToMSWithSeconds(static_cast<int64_t>(talkSeconds_)));
}

void RealtimeToolBarCell::stopCounting()
{
    timer_.reset();
}
