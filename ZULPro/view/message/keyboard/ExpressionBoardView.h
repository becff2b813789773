#pragma once
// The emoticon area that stands in for the keyboard in the chat input: one board at a time in
// the upper 179 points (the emoticon board, or the animated-picture panel filled with one
// group), and below it a bar of tabs (emoticons first, then one tab per picture group) and a
// Send button. Every choice becomes a call on its delegate.

#include <json/value.h>

#include <memory>

#include "ZULPro/view/message/keyboard/AnimatedGifBoard.h"
#include "ZULPro/view/message/keyboard/CustomSegmentedControl.h"
#include "ZULPro/view/message/keyboard/EmojiViewDelegate.h"
#include "ZULPro/view/message/keyboard/ExpressionBoardViewDelegate.h"
#include "ZULPro/view/message/keyboard/FaceBoard.h"
#include "oskit/ui/UIButton.h"

class EmojiBoardView;

class ExpressionBoardView : public oskit::ui::UIView,
                            public CustomSegmentedControlDelegate,
                            public FaceBoardDelegate,
                            public AnimatedGifDelegate,
                            public EmojiViewDelegate {
    OSKIT_CLASS(ExpressionBoardView, oskit::ui::UIView)

public:
    static constexpr double HEIGHT = 216;
    static constexpr double BOARD_HEIGHT = 179;
    static constexpr double BAR_HEIGHT = 37;
    static constexpr double SEGMENT_WIDTH = 44;
    static constexpr double SEND_WIDTH = 52;
    static constexpr long SEGMENT_BAR_TAG = 9000;

    explicit ExpressionBoardView(oskit::ui::CGRect frame);
    // Built at the frame's origin and width, 216 high whatever height is asked, showing the
    // emoticon board.
    static std::shared_ptr<ExpressionBoardView> initWithFrame(oskit::ui::CGRect frame);

    std::shared_ptr<ExpressionBoardViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ExpressionBoardViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<FaceBoard>& faceBoard() const { return faceBoard_; }
    const std::shared_ptr<AnimatedGifBoard>& mAnimatedGifBoard() const { return mAnimatedGifBoard_; }
    // A slot for the system-emoji keyboard; the container leaves it empty.
    const std::shared_ptr<EmojiBoardView>& mEmojiBoardView() const { return mEmojiBoardView_; }
    const std::shared_ptr<CustomSegmentedControl>& segmentBar() const { return segmentBar_; }
    const std::shared_ptr<oskit::ui::UIButton>& sendButton() const { return sendButton_; }
    // The kind of the segment last chosen in any container of the process: 0 emoticons, 1 pictures.
    static long lastSegmentKind();

    void touchUpInsideSegmentIndex(unsigned long index) override;
    void didSelectFace(long index) override;
    void deleteFace() override;
    void didSelectAnimatedGif(const std::string& path) override;
    void didTouchEmojiView_touchedEmoji(EmojiBoard& keyboard, const std::string& emoji) override;
    void didTouchEmojiViewDeleted(EmojiBoard& keyboard) override;

private:
    void build();
    static Json::Value segmentDescriptions();
    void _switchToExpression(unsigned long index);
    void _didSelectFaceBoard();
    void sendText();

    std::weak_ptr<ExpressionBoardViewDelegate> delegate_;
    std::shared_ptr<FaceBoard> faceBoard_;
    std::shared_ptr<EmojiBoardView> mEmojiBoardView_;
    std::shared_ptr<AnimatedGifBoard> mAnimatedGifBoard_;
    std::shared_ptr<CustomSegmentedControl> segmentBar_;
    std::shared_ptr<oskit::ui::UIButton> sendButton_;
};
