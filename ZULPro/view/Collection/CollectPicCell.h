#pragma once
// The row of a picture favourite: its thumbnail once the file is stored (animated for a gif), a
// placeholder with a running indicator before, the failure picture when the download failed. A
// tap raises SIGNAL_IMAGE_CLICK with the item.
#include <memory>
#include <string>

#include "ZULPro/view/Collection/BaseCollectCell.h"
#include "oskit/board/BoardImageView.h"

class XJAttach;

class CollectPicCell : public BaseCollectCell {
    OSKIT_CLASS(CollectPicCell, BaseCollectCell)

public:
    using BaseCollectCell::BaseCollectCell;
    static constexpr const char* SIGNAL_IMAGE_CLICK = "SIGNAL_IMAGE_CLICK";

    const std::shared_ptr<XJAttach>& attach() const { return attach_; }
    const std::shared_ptr<oskit::board::BoardImageView>& imageView() const { return imageView_; }
    void onClickImage();
    void setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame) override;

private:
    std::shared_ptr<oskit::board::BoardImageView> imageView_;
    std::shared_ptr<XJAttach> attach_;
};
