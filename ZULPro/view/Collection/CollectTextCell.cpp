/*
 * Shows a text favourite in one rich label that is created on the first setCellFrame and refilled
 * afterwards. The text comes from the favourite's content or from a leading mention item, passes
 * through the emoji replacement, and is then sized for list or detail mode.
 */
#include "ZULPro/view/Collection/CollectTextCell.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"

using namespace oskit::ui;

void CollectTextCell::setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame)
{
    BaseCollectCell::setCellFrame(std::move(cellFrame));
    if (!label_) {
        label_ = makeTextLabel();
        contentView()->addSubview(label_);
    }
    if (!this->cellFrame() || !this->cellFrame()->collect()) return;
    const auto& collect = *this->cellFrame()->collect();
    std::optional<std::string> text = collect.content();
    // A favourite that is one @-mention shows the name it mentions.
    const auto items = XJDataHelper::getAttachs(collect.ID());
    // Only the first stored item is examined; if it is a mention, its name replaces the content
    // entirely.
    if (!items.empty() && items.front()->type() == XJAttach::TYPE_AT())
        text = "@" + Message::mentionNameOf(items.front()->name().value_or("")).value_or("") + " ";
    label_->setText(NSStringEmojiReplace::faceReplace(text).value_or(""));
    const double width = screenWidth();
    // The list gives the text a fixed height of 60, so the source line sits at 160. Detail mode
    // measures it: 130 of text gives a label of 150 and a source line at 250.
    if (listOrDetail()) {
        label_->setFrame(CGRectMake(10, 95, width - 40, 60));
    } else {
        const double height = label_->preferredSizeWithMaxWidth(width - 40).height + 20;
        label_->setFrame(CGRectMake(10, 95, width - 20, height));
    }
    showModeWithSourceAt(label_->frame().maxY() + 5, width - 20);
}
