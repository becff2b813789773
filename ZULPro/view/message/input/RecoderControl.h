#pragma once
// The recording display over the chat screen: a microphone, a level picture that follows the
// loudness, the elapsed time and a tip; notices show on red and fade.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class RecoderControl {
public:
    static constexpr double SIDE = 193;

    RecoderControl();

    void showRecordViewInView(oskit::ui::UIView* view);
    // flag 0: the recording look; otherwise the cancel look ("Release to cancel" on red).
    void showCancelRecordViewInView_withFlag(oskit::ui::UIView* view, unsigned long flag, bool recording);
    // The tip on red; the display fades out in 1 s from 0.5 s on.
    void showWarningLabelWithAnimation();
    void hideRecordViewInView(oskit::ui::UIView* view);
    void setLableText(const std::string& text) { mRecordTipLabel->setText(text); }
    void setTimeText(const std::string& text) { mRecordTimeLabel->setText(text); }
    void showAnimation(float level);

    const std::shared_ptr<oskit::ui::UIView>& mRecordInProgressView() const { return mRecordInProgressView_; }
    const std::shared_ptr<oskit::ui::UIImageView>& mForegroundMaskView() const { return mForegroundMaskView_; }
    const std::shared_ptr<oskit::ui::UILabel>& mRecordTimeLabel_() const { return mRecordTimeLabel; }
    const std::shared_ptr<oskit::ui::UILabel>& mRecordTipLabel_() const { return mRecordTipLabel; }
    std::size_t shownLevelIndex() const { return levelIndex_; }

private:
    void build();
    void placeAtOrigin();

    std::shared_ptr<oskit::ui::UIView> mRecordInProgressView_;
    std::shared_ptr<oskit::ui::UIImageView> mForegroundMaskView_;
    std::shared_ptr<oskit::ui::UILabel> mRecordTimeLabel;
    std::shared_ptr<oskit::ui::UILabel> mRecordTipLabel;
    std::int64_t mMicroX = 0;
    std::int64_t mMicroY = 0;
    std::vector<std::shared_ptr<oskit::ui::UIImage>> imageArray;
    std::size_t levelIndex_ = 0;
    bool warningShown_ = false;
    // Counts shows and notices, so that a fade of an earlier notice leaves a later show alone.
    std::shared_ptr<std::uint64_t> fadeGeneration_ = std::make_shared<std::uint64_t>(0);
};
