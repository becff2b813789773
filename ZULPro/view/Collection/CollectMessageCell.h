#pragma once
// The row of a mixed favourite, item by item from the top: runs of text and mentions in one label
// each, pictures at their thumbnail size, and every other item as an attachment card, the same
// blocks the layout record measured. A tap on a picture raises SIGNAL_IMAGE_CLICK with the item.
#include <memory>
#include <string>

#include "ZULPro/view/Collection/BaseCollectCell.h"

class XJAttach;

class CollectMessageCell : public BaseCollectCell {
    OSKIT_CLASS(CollectMessageCell, BaseCollectCell)

public:
    using BaseCollectCell::BaseCollectCell;

    static constexpr const char* SIGNAL_IMAGE_CLICK = "SIGNAL_IMAGE_CLICK";

    void setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame) override;
    void onClickImage(const std::shared_ptr<XJAttach>& item);

private:
    class Walk;

    double addPicture(const std::shared_ptr<XJAttach>& item, long tag, double y);
};
