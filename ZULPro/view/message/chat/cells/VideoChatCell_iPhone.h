#pragma once
// A short video: its first frame in a portrait frame with a play button, a placeholder with a
// spinner while the file or its picture is on its way, or the failure picture. A tap on the play
// button raises SIGNAL_IMAGE_CLICK. The first frame is made off the main thread.

#include <memory>
#include <optional>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "oskit/board/BoardImageView.h"
#include "oskit/ui/UIButton.h"

class XJAttach;

class VideoChatCell_iPhone : public BaseMessageCell_iPhone {
    OSKIT_CLASS(VideoChatCell_iPhone, BaseMessageCell_iPhone)

public:
    // "signal.VideoChatCell_iPhone.SIGNAL_IMAGE_CLICK"
    static const std::string& SIGNAL_IMAGE_CLICK();

    VideoChatCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame) override;
    bool canPerformAction(const std::string& action) const override;
    void onClickImage();
    // The chat screen started the video's download.
    void showdownloadinghud();

    const std::shared_ptr<oskit::board::BoardImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<oskit::ui::UIButton>& playBtn() const { return playBtn_; }

private:
    void showItem(const XJAttach& item);
    void showWaiting();
    void askForPreview(const XJAttach& item, const std::string& path);

    std::shared_ptr<oskit::board::BoardImageView> imageView_;
    std::shared_ptr<oskit::ui::UIButton> playBtn_;
};
