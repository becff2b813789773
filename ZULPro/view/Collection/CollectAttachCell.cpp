/*
 * Stacks one card for each stored item below the row's header, after the base class has cleared
 * the earlier cards and filled the fixed parts.
 */
#include "ZULPro/view/Collection/CollectAttachCell.h"

#include "ZULPro/view/Collection/Attach_Collect_Cell_iPhone.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/board/BoardCell.h"

using namespace oskit::ui;

void CollectAttachCell::setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame)
{
    BaseCollectCell::setCellFrame(std::move(cellFrame));
    if (!this->cellFrame()) return;
    const double width = MultimediaManager::maxBubbleWidth() - 1;
    const auto& items = this->cellFrame()->fileArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Cards are 93 high at steps of 95, so the first covers 95 to 188 and the second starts at
        // 190.
        auto card = Attach_Collect_Cell_iPhone::card(CGRectMake(10, 95 + 95.0 * static_cast<double>(i), width, 93));
        card->setTag(ITEM_TAG + static_cast<long>(i));
        card->setData(items[i]);
        contentView()->addSubview(card);
    }
    showModeWithSourceAt(193, screenWidth() - 20);
}
