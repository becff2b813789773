#pragma once
// The emoticon container as the chat input panel's board: it passes the container's choices on
// to the panel and answers an emoticon's name from the emoticon map. install() makes it the
// board every chat input panel creates.

#include <memory>
#include <optional>
#include <string>

#include "ZULPro/view/message/input/ChatInputEmoticonBoard.h"
#include "ZULPro/view/message/keyboard/ExpressionBoardView.h"

class ExpressionChatInputBoard : public ChatInputEmoticonBoard, public ExpressionBoardViewDelegate {
public:
    static void install();
    static std::shared_ptr<ExpressionChatInputBoard> make(oskit::ui::CGRect frame,
                                                          std::weak_ptr<ChatInputEmoticonBoardHost> host);

    explicit ExpressionChatInputBoard(std::weak_ptr<ChatInputEmoticonBoardHost> host);

    std::shared_ptr<oskit::ui::UIView> view() const override { return container_; }
    const std::shared_ptr<ExpressionBoardView>& container() const { return container_; }
    // The value under "smiley_<n>" of the emoticon map.
    std::optional<std::string> tagOfFace(long number) const override;

    void didSelectFace(long index) override;
    void deleteFace() override;
    void didSelectAnimatedGif(const std::string& path) override;
    void sendText() override;

private:
    std::shared_ptr<ExpressionBoardView> container_;
    std::weak_ptr<ChatInputEmoticonBoardHost> host_;
};
