/*
 * Stands between the emoticon container, whose delegate it is, and the chat input panel, its host.
 * Four of the container's choices go on to the host unchanged, and are dropped once the host is
 * gone.
 */
#include "ZULPro/view/message/keyboard/ExpressionChatInputBoard.h"

void ExpressionChatInputBoard::install()
{
    ChatInputEmoticonBoard::setFactory(
        [](oskit::ui::CGRect frame, std::weak_ptr<ChatInputEmoticonBoardHost> host) -> std::shared_ptr<ChatInputEmoticonBoard> {
            return make(frame, std::move(host));
        });
}

ExpressionChatInputBoard::ExpressionChatInputBoard(std::weak_ptr<ChatInputEmoticonBoardHost> host) : host_(std::move(host)) {}

std::shared_ptr<ExpressionChatInputBoard> ExpressionChatInputBoard::make(oskit::ui::CGRect frame,
                                                                         std::weak_ptr<ChatInputEmoticonBoardHost> host)
{
    auto board = std::make_shared<ExpressionChatInputBoard>(std::move(host));
    board->container_ = ExpressionBoardView::initWithFrame(frame);
    // The board owns the container, and the container refers back weakly, so the two form no
    // ownership cycle. Whoever calls make() must keep the board, or the container's choices go
    // nowhere.
    board->container_->setDelegate(std::static_pointer_cast<ExpressionBoardViewDelegate>(board));
    return board;
}

// Needs a board from make(), since container_ is followed unchecked. Number 5 looks up "smiley_5";
// an absent key or a value that is not text gives nullopt.
std::optional<std::string> ExpressionChatInputBoard::tagOfFace(long number) const
{
    const Json::Value& map = container_->faceBoard()->faceMap();
    const std::string key = "smiley_" + std::to_string(number);
    if (!map.isMember(key) || !map[key].isString()) return std::nullopt;
    return map[key].asString();
}

void ExpressionChatInputBoard::didSelectFace(long index)
{
    if (auto host = host_.lock()) host->didSelectFace(index);
}

void ExpressionChatInputBoard::deleteFace()
{
    if (auto host = host_.lock()) host->deleteFace();
}

void ExpressionChatInputBoard::didSelectAnimatedGif(const std::string& path)
{
    if (auto host = host_.lock()) host->didSelectAnimatedGif(path);
}

void ExpressionChatInputBoard::sendText()
{
    if (auto host = host_.lock()) host->sendText();
}
