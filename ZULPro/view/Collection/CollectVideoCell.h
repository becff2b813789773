#pragma once
// The row of a video favourite: the first frame of the stored file with a play button over it, a
// placeholder while the file is on its way, the failure picture when it could not be fetched. The
// play button raises SIGNAL_IMAGE_CLICK with the item.
#include <memory>
#include <string>

#include "ZULPro/view/Collection/BaseCollectCell.h"
#include "oskit/board/BoardImageView.h"
#include "oskit/ui/UIButton.h"

class XJAttach;

class CollectVideoCell : public BaseCollectCell {
    OSKIT_CLASS(CollectVideoCell, BaseCollectCell)

public:
    using BaseCollectCell::BaseCollectCell;
    static constexpr const char* SIGNAL_IMAGE_CLICK = "SIGNAL_IMAGE_CLICK";

    const std::shared_ptr<XJAttach>& attach() const { return attach_; }
    const std::shared_ptr<oskit::board::BoardImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<oskit::ui::UIButton>& playBtn() const { return playBtn_; }
    void onClickImage();
    void setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame) override;

private:
    void showPreview(const XJAttach& item, bool failed);

    std::shared_ptr<oskit::board::BoardImageView> imageView_;
    std::shared_ptr<oskit::ui::UIButton> playBtn_;
    std::shared_ptr<XJAttach> attach_;
};
