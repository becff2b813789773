#pragma once
// The row of a text favourite: the text, cut at 60 points in the list and whole in the detail screen.
#include <memory>
#include <string>

#include "ZULPro/view/Collection/BaseCollectCell.h"

class CollectTextCell : public BaseCollectCell {
    OSKIT_CLASS(CollectTextCell, BaseCollectCell)

public:
    using BaseCollectCell::BaseCollectCell;
    const std::shared_ptr<oskit::ui::UIRichLabel>& label() const { return label_; }
    void setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame) override;

private:
    std::shared_ptr<oskit::ui::UIRichLabel> label_;
};
