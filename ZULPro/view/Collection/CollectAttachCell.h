#pragma once
// The row of a file favourite: one attachment card per stored item, one under the other.
#include <memory>
#include <string>

#include "ZULPro/view/Collection/BaseCollectCell.h"

class CollectAttachCell : public BaseCollectCell {
    OSKIT_CLASS(CollectAttachCell, BaseCollectCell)

public:
    using BaseCollectCell::BaseCollectCell;

    void setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame) override;

private:

};
