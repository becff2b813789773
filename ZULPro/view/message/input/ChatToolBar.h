#pragma once
// The chat input's bar: the growing text field between the side buttons. It watches the system
// keyboard, shows the quoted message of a reply above the text, and sends on the return key.

#include <memory>

#include "IMSDK/model/XJMessage.h"
#include "ZULPro/view/message/input/ChatToolBarDelegate.h"
#include "ZULPro/view/message/input/ElasticTextView.h"
#include "ZULPro/view/message/input/ToolBar.h"
#include "oskit/foundation/NotificationCenter.h"

class ChatToolBar : public ToolBar, public ElasticTextViewDelegate {
    OSKIT_CLASS(ChatToolBar, ToolBar)

public:
    static constexpr double BAR_HEIGHT = 48;
    static constexpr double BUTTON_GAP = 8;

    explicit ChatToolBar(oskit::ui::CGRect frame);
    ~ChatToolBar() override;
    // Made through this, so that the bar can watch the keyboard.
    static std::shared_ptr<ChatToolBar> initWithFrame(oskit::ui::CGRect frame);

    void setDelegate(std::weak_ptr<ChatToolBarDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ElasticTextView>& inputTextView() const { return inputTextView_; }

    void loadToolBar() override;
    // From x = 8 on, each pinned to the bottom; the text field starts after them.
    void addLeftButtonItems(const std::vector<oskit::ui::UIView::Ptr>& views);
    // From the right edge leftwards; the text field ends before them.
    void addRightButtonItems(const std::vector<oskit::ui::UIView::Ptr>& views);
    bool resignFirstResponder() override;
    void sendText();
    void setSignModel(bool signMode);
    void setReplyMsg(std::shared_ptr<XJMessage> message);
    const std::shared_ptr<XJMessage>& replyMsg() const { return replyMsg_; }
    double mLastKBSizeH() const { return mLastKBSizeH_; }

    oskit::ui::UIView* hitTest(oskit::ui::CGPoint point) override;

    void elasticTextViewDidBeginEditing(ElasticTextView&) override;
    void elasticTextViewDidEndEditing(ElasticTextView&) override;
    bool elasticTextView_shouldChangeTextInRange_replacementText(ElasticTextView&, oskit::ui::NSRange range,
                                                                 const std::string& text) override;
    void elasticTextView_willChangeHeight(ElasticTextView&, float height) override;
    void elasticTextViewDidChangeSelection(ElasticTextView&) override;
    std::optional<bool> elasticTextViewShouldReturn(ElasticTextView&) override;

private:
    void watchKeyboard();
    std::shared_ptr<ChatToolBarDelegate> delegate() const { return delegate_.lock(); }

    std::shared_ptr<ElasticTextView> inputTextView_;
    std::weak_ptr<ChatToolBarDelegate> delegate_;
    std::shared_ptr<XJMessage> replyMsg_;
    double mLastKBSizeH_ = 0;
    oskit::NotificationCenter::ObserverId keyboardShows_ = 0;
    oskit::NotificationCenter::ObserverId keyboardHides_ = 0;
};
