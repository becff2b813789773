#pragma once
// A picture message: the picture's thumbnail (animated for a small GIF), a placeholder with a
// spinner while the file is on its way, or the failure picture. A tap raises SIGNAL_IMAGE_CLICK.
// Thumbnails come from the shared thumbnail cache only: the cell never decodes a file.

#include <memory>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "oskit/board/BoardImageView.h"

class PictureChatCell_iPhone : public BaseMessageCell_iPhone {
    OSKIT_CLASS(PictureChatCell_iPhone, BaseMessageCell_iPhone)

public:
    // "signal.PictureChatCell_iPhone.SIGNAL_IMAGE_CLICK"
    static const std::string& SIGNAL_IMAGE_CLICK();

    PictureChatCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame) override;
    bool canPerformAction(const std::string& action) const override;
    void onClickImage();

    const std::shared_ptr<oskit::board::BoardImageView>& imageView() const { return imageView_; }

private:
    void showStill(std::shared_ptr<oskit::ui::UIImage> image);

    std::shared_ptr<oskit::board::BoardImageView> imageView_;
};
