#pragma once
// What the two call toolbars share: the buttons of the call's phase, shown by the cell's data
// (0 calling out, 1 ringing in, 2 talking), and the talk counter, which counts seconds from the
// talking phase on and shows them as "mm:ss" ("hh:mm:ss" from an hour on). Each button raises
// its signal to the call screen; the toolbar decides nothing about the call. Main thread only.
#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "oskit/board/BoardCell.h"
#include "oskit/foundation/Timer.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class RealtimeToolBarCell : public oskit::board::BoardCell {
    OSKIT_CLASS(RealtimeToolBarCell, oskit::board::BoardCell)

public:
    static constexpr int64_t kStateCalling = 0;
    static constexpr int64_t kStateRinging = 1;
    static constexpr int64_t kStateTalking = 2;

    explicit RealtimeToolBarCell(oskit::ui::CGRect frame) : BoardCell(frame) {}

    bool supportForUIResourceLoading() const override { return true; }
    std::string UIResourcePath() const override { return "ZULPro/view/RealtimeVideo"; }
    bool supportForUIAutomaticLayout() const override { return true; }
    void load() override;
    void unload() override;

    // Another object than the current data (an equal number in a new object counts as another).
    bool dataWillChange(const std::any& newData) override;
    void dataDidChanged() override;
    // The phase as a number; -1 when the data holds none.
    int64_t state() const;
    void setState(int64_t state);

    // One second more of talk.
    void updateTimeLabel();

    const std::shared_ptr<oskit::ui::UIButton>& answer() const { return answer_; }
    const std::shared_ptr<oskit::ui::UIButton>& reject() const { return reject_; }
    const std::shared_ptr<oskit::ui::UIButton>& microphone() const { return microphone_; }
    const std::shared_ptr<oskit::ui::UIButton>& cancel() const { return cancel_; }
    const std::shared_ptr<oskit::ui::UILabel>& duration() const { return duration_; }
    uint64_t talkSeconds() const { return talkSeconds_; }
    void setTalkSeconds(uint64_t seconds) { talkSeconds_ = seconds; }
    // Stops counting; the call is over.
    void stopCounting();

protected:
    // The buttons shown only while talking, and their titles.
    virtual std::vector<std::shared_ptr<oskit::ui::UIButton>> talkingButtons() const = 0;
    virtual void setTalkingTitles() = 0;
    static void setTitle(oskit::ui::UIButton& button, const char* key);

private:
    void showTalking();
    void showRinging();
    void showCalling();

    std::unique_ptr<oskit::Timer> timer_;
    std::shared_ptr<oskit::ui::UIButton> answer_;
    std::shared_ptr<oskit::ui::UIButton> reject_;
    std::shared_ptr<oskit::ui::UIButton> microphone_;
    std::shared_ptr<oskit::ui::UIButton> cancel_;
    std::shared_ptr<oskit::ui::UILabel> duration_;
    uint64_t talkSeconds_ = 0;
};
