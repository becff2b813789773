#pragma once
// The toolbar of an audio call: answer and refuse while ringing, cancel while calling out, and
// speaker, microphone and hang-up with the talk time while talking. Signals: "answer", "reject",
// "spreaker", "microphone", "cancel".
#include "ZULPro/view/RealtimeVideo/RealtimeToolBarCell.h"

class AudioRealtimeToolBar_iPhone : public RealtimeToolBarCell {
    OSKIT_CLASS(AudioRealtimeToolBar_iPhone, RealtimeToolBarCell)

public:
    static constexpr double kHeight = 160;

    explicit AudioRealtimeToolBar_iPhone(oskit::ui::CGRect frame);
    static std::shared_ptr<AudioRealtimeToolBar_iPhone> create(oskit::ui::CGRect frame);

    void load() override;
    const std::shared_ptr<oskit::ui::UIButton>& spreaker() const { return spreaker_; }

protected:
    std::vector<std::shared_ptr<oskit::ui::UIButton>> talkingButtons() const override;
    void setTalkingTitles() override;

private:
    std::shared_ptr<oskit::ui::UIButton> spreaker_;
};
