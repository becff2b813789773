/*
 * Declares a view that stands between the parts of a chat input panel and the screen that owns it.
 * Events come in through four callback interfaces (text bar, emoticon board, recorder, gesture
 * recogniser), and the panel speaks outward through two weak pointers, one for reports and one for
 * locking the owner's other controls. Set-up has an order: create the panel with initWithFrame(),
 * set the flags and both delegates, then call reloadToolView(). The input mode, the recording flag
 * and the shown height live here and can be read from outside but not written.
 */
#pragma once
// The chat input panel at the bottom of the chat screen: a bar with the text/voice switch, the
// growing text field (or, in voice mode, the hold-to-talk button) and the emoticon and
// attachment buttons, and below it the emoticon board or the attachment grid. It sends nothing
// itself: every action goes to its owner, with the height of its top part to show.

#include <cstdint>
#include <memory>
#include <optional>

#include "ZULPro/view/message/input/ChatInputEmoticonBoard.h"
#include "ZULPro/view/message/input/ChatToolBar.h"
#include "ZULPro/view/message/input/DetailChatToolViewDelegate.h"
#include "ZULPro/view/message/input/RecoderControl.h"
#include "ZULPro/view/message/voice/RecoderDelegate.h"
#include "oskit/device/CTCallCenter.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIPanGestureRecognizer.h"

class DetailChatToolView : public oskit::ui::UIView,
                           public ChatToolBarDelegate,
                           public ChatInputEmoticonBoardHost,
                           public RecoderDelegate,
                           public oskit::ui::UIGestureRecognizerDelegate {
    OSKIT_CLASS(DetailChatToolView, UIView)

public:
    // The panel is 48 higher than the board (264 - 216). The two are independent constants, so
    // changing one alone changes that difference.
    static constexpr double PANEL_HEIGHT = 264;
    static constexpr double BOARD_HEIGHT = 216;
    static constexpr double BOARD_OPENED_MAX = 333;
    static constexpr double GRID_ROW_HEIGHT = 100;
    static constexpr double BOARD_DURATION = 0.25;
    static constexpr long GRID_CAPTION_TAG = 100;

    // Unscoped with a fixed unsigned type, so the values convert without a cast to the plain
    // unsigned used by mInputMode_ and setupToolBarInputType(). The compiler therefore lets other
    // numbers through as well.
    enum InputMode : unsigned { textMode = 0, voiceMode = 1 };

    // Create panels through initWithFrame() instead: self() has to return a shared_ptr to this
    // object, which works only once a shared_ptr owns it, so not during construction.
    explicit DetailChatToolView(oskit::ui::CGRect frame);
    ~DetailChatToolView() override;
    // Keeps x, y and width; 264 high.
    static std::shared_ptr<DetailChatToolView> initWithFrame(oskit::ui::CGRect frame);

    // Builds the bar, the record button and the grid from the flags; the owner sets the flags
    // and both delegates first.
    void reloadToolView();
    bool resignFirstResponder() override;
    void sendText();
    void actionSend() { sendText(); }
    void audioButtonPressed(oskit::ui::UIView& sender);
    bool isRecordingSound() const;

    // The pointers behind these accessors start out null, so a caller that may run before the
    // panel is built has to test the result.
    const std::shared_ptr<ChatToolBar>& toolBar() const { return toolBar_; }
    const std::shared_ptr<oskit::ui::UIButton>& recordButton() const { return recordButton_; }
    double showHeight() const { return showHeight_; }
    bool mIsSignMode() const { return mIsSignMode_; }
    bool mIsRecording() const { return mIsRecording_; }
    unsigned mInputMode() const { return mInputMode_; }
    const std::shared_ptr<oskit::ui::UIButton>& mTextSoundButton() const { return mTextSoundButton_; }
    const std::shared_ptr<oskit::ui::UIButton>& mExpressionButton() const { return mExpressionButton_; }
    const std::shared_ptr<oskit::ui::UIButton>& mAttachmentButton() const { return mAttachmentButton_; }
    const std::shared_ptr<oskit::ui::UIView>& mAttachmentBoardView() const { return mAttachmentBoardView_; }
    const std::shared_ptr<ChatInputEmoticonBoard>& mExpressionBoardView() const { return mExpressionBoardView_; }
    const std::shared_ptr<oskit::ui::UIView>& mCancelView() const { return mCancelView_; }
    const std::shared_ptr<oskit::ui::UIPanGestureRecognizer>& mPanGestureRecognizer() const { return mPanGestureRecognizer_; }
    // Returns a reference to the unique_ptr itself: callers can use the recorder, but the panel
    // stays its sole owner.
    const std::unique_ptr<RecoderControl>& recoderControl() const { return recoderControl_; }

    // Plain fields without setters, so writing one triggers no rebuild. The button and grid flags
    // count at the moment reloadToolView() runs.
    bool shouldShowSoundButton = true;
    bool shouldShowEmojiBoardButton = true;
    bool shouldShowAttachmentButton = true;
    bool shouldShowRTCButton = false;
    bool shouldShowSmallVideoButton = true;
    bool shouldShowLocationButton = true;
    bool shouldShowSignButton = false;
    bool shouldShowVoteButton = false;  // kept for the owner; the grid offers no vote item
    bool autoShowCancelView = true;
    // Weak, because the owner normally holds the panel and a strong pointer back would keep both
    // alive for ever.
    std::weak_ptr<DetailChatToolViewDelegate> delegate;
    std::weak_ptr<forbidOtherUserEnableDelegate> myDelegate;

    // Hold-to-talk.
    void _recordButtonPressed();
    void _stopRecordButtonPressed();
    void _stopRecordButtonPressedWithNeedSend(bool send);
    void _gesturePan(oskit::ui::UIGestureRecognizer& recognizer);

    // The bar's reports.
    void chatToolBar_willChangeDeltaHeight(ChatToolBar& bar, double delta) override;
    void chatToolBarDidBeginEditing(ChatToolBar&) override;
    void chatToolBarDidEndEditing(ChatToolBar&) override;
    // An owner that does not override the matching question gets the default answer true, which
    // permits the edit.
    bool chatToolBarEditing_shouldChangeTextInRange_replacementText(ChatToolBar&, oskit::ui::NSRange range,
                                                                    const std::string& text) override;
    // The text view is passed on by non-const reference, so the owner works on the live field and
    // not on a copy.
    void chatToolBarEditing_elasticTextViewDidChangeSelection(ChatToolBar&, ElasticTextViewInternal& textView) override;
    void chatToolBar_didSendText(ChatToolBar&, const std::string& text) override;
    void KeyboardChangeWithHeight_Duration_forHiden(double height, double duration, bool hiding) override;

    // The emoticon board's reports.
    void didSelectFace(long number) override;
    void deleteFace() override;
    // The owner's interface has an operation of the same name and signature. This one is the
    // incoming call from the board.
    void didSelectAnimatedGif(const std::string& path) override;

    // The recorder's reports.
    void recordSoundProgress_power(std::int32_t seconds, float level) override;
    // The owner's chatToolView_didSendSound_fileGuid takes a file name and a guid but no duration.
    void recordSuccessWithFileName_andGuid_andDuration(const std::string& fileName, const std::string& guid,
                                                       double duration) override;
    void recordDurationShort() override;
    void recordDurationLong() override;
    void recordCancel() override;
    void recordFail() override;

private:
    std::shared_ptr<DetailChatToolView> self();
    // Empty once the owner is gone or if none was set, so test the result before use. Holding it
    // in a local keeps the owner alive for the length of the call.
    std::shared_ptr<DetailChatToolViewDelegate> owner() const { return delegate.lock(); }
    void report(double height, double duration);
    void _loadToolBar();
    void _loadLeftButtons();
    void _loadRightButtons();
    void _loadSoundButton();
    void _loadAttachmentBoardView();
    void _loadEmojiBoardView();
    void _textSoundButtonPressed();
    void setupToolBarInputType(unsigned mode);
    void _attachmentButtonPressed();
    void _attachmentItemPressed(oskit::ui::UIControl& sender);
    void attachmentItemChosen(long type, bool fromButton);
    void _expressionButtonPressed();
    void _resignExpressionView();
    void _resiginAttachmentView();
    void _showCancelView();
    void _hideCancelView();
    void showExpressionBoard(bool shown);
    void endRecordingNotice(const std::string& tip);
    void hideRecordView();
    void restoreOwnerControls();
    // Dereferences toolBar_ unchecked, so the bar must exist before this is called.
    double barHeight() const { return toolBar_->frame().size.height; }

    std::shared_ptr<ChatToolBar> toolBar_;
    std::shared_ptr<oskit::ui::UIButton> recordButton_;
    double showHeight_ = 0;
    std::unique_ptr<RecoderControl> recoderControl_;
    bool mIsSignMode_ = false;
    bool mIsRecording_ = false;
    std::shared_ptr<oskit::ui::UIButton> mTextSoundButton_;
    std::shared_ptr<oskit::ui::UIButton> mExpressionButton_;
    std::shared_ptr<oskit::ui::UIButton> mAttachmentButton_;
    std::shared_ptr<oskit::ui::UIView> mCancelView_;
    std::shared_ptr<oskit::device::CTCallCenter> callCenter_;
    std::shared_ptr<ChatInputEmoticonBoard> mExpressionBoardView_;
    std::shared_ptr<oskit::ui::UIView> mAttachmentBoardView_;
    unsigned mInputMode_ = textMode;
    std::shared_ptr<oskit::ui::UIPanGestureRecognizer> mPanGestureRecognizer_;
    oskit::NotificationCenter::ObserverId backgroundObserver_ = 0;
};
