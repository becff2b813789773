/*
 * Lays out a mixed favourite by walking its items once, in order, with a running vertical
 * position. Neighbouring texts and mentions flow into one shared label, while a picture or card
 * first closes that label and then takes its own height. The helper Walk holds the position and
 * the open run for a single setCellFrame call, and addPicture reports back how far to move down.
 * Each picture's tap closure carries its own item to onClickImage.
 */
#include "ZULPro/view/Collection/CollectMessageCell.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/Collection/Attach_Collect_Cell_iPhone.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/board/BoardImageView.h"
#include "oskit/ui/UITapGestureRecognizer.h"

using namespace oskit::ui;

// The open run of text: one label that grows with each text or mention until a block closes it.
class CollectMessageCell::Walk {
public:
    explicit Walk(CollectMessageCell& cell) : cell_(cell) {}

    // A new label is made only at the start or after a block; otherwise the text is appended and
    // the same label is measured again. The label keeps the tag of the run's first item, so for
    // text, mention, picture the tags end in 0 and 2, and 1 goes unused.
    void add(const std::string& text, long tag)
    {
        if (blockMark_ || !label_) {
            run_.clear();
            label_ = cell_.makeTextLabel();
            label_->setTag(tag);
            cell_.contentView()->addSubview(label_);
        }
        run_ += text;
        blockMark_ = false;
        place();
    }

    // The position moves only here, because an open run can still grow and is placed again at the
    // same y. With y at 97 and a label 50 high, the next block starts at 147.
    void closeRun()
    {
        if (label_ && !run_.empty()) y += label_->frame().size.height;
        label_.reset();
        run_.clear();
    }

    void setBlockMark() { blockMark_ = true; }

    double y = 97;

private:
    void place()
    {
        label_->setText(run_);
        const auto size = label_->preferredSizeWithMaxWidth(MultimediaManager::maxBubbleWidth() - 20);
        // The extra 20 is part of the frame height, so closeRun counts it too: text measured at 30
        // gives a label 50 high.
        label_->setFrame(CGRectMake(10, y, size.width, size.height + 20));
    }

    CollectMessageCell& cell_;
    std::shared_ptr<UIRichLabel> label_;
    std::string run_;
    bool blockMark_ = false;
};

void CollectMessageCell::setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame)
{
    BaseCollectCell::setCellFrame(std::move(cellFrame));
    if (!this->cellFrame()) return;
    const auto& items = this->cellFrame()->fileArray();
    const double bubble = MultimediaManager::maxBubbleWidth();
    Walk walk(*this);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const long tag = ITEM_TAG + static_cast<long>(i);
        const auto type = item->type();
        if (type == XJAttach::TYPE_TEXT()) {
            walk.add(NSStringEmojiReplace::faceReplace(item->name()).value_or(""), tag);
            continue;
        }
        if (type == XJAttach::TYPE_AT()) {
            walk.add("@" + Message::mentionNameOf(item->name().value_or("")).value_or("") + " ", tag);
            continue;
        }
        // This must come before walk.y is read below, or the block would be laid over the text
        // that precedes it.
        walk.closeRun();
        if (type == XJAttach::TYPE_SCREENSHOT()) {
            walk.y += addPicture(item, tag, walk.y);
        } else {
            auto card = Attach_Collect_Cell_iPhone::card(CGRectMake(this->cellFrame()->contentF().minX() + 10, walk.y, bubble - 1, 95));
            card->setTag(tag);
            card->setData(item);
            contentView()->addSubview(card);
            walk.y += 95;
        }
        walk.setBlockMark();
    }
    // The source line is placed from the height in the layout record, not from walk.y, which does
    // not include a run of text still open at the end. The blocks drawn above therefore have to
    // match what the record measured.
    showModeWithSourceAt(this->cellFrame()->cellHeight() + 5, screenWidth() - 20);
}

// Returns the height the picture takes.
double CollectMessageCell::addPicture(const std::shared_ptr<XJAttach>& item, long tag, double y)
{
    auto manager = MultimediaManager::sharedManager();
    auto picture = std::make_shared<oskit::board::BoardImageView>();
    picture->layer().cornerRadius = 8;
    picture->setClipsToBounds(true);
    picture->setTag(tag);
    CGSize size = manager->getThumbSize(std::nullopt);
    const auto path = item->getRealPath();
    // The failed status is tested before the path, so a failed item shows the failure picture even
    // if it has a path. Only the branch with a path replaces the default size by the item's own,
    // and only a picture with a thumbnail gets a tap.
    if (item->status() == 2) {
        picture->setImage(UIImage::imageNamed("downloadImageFailed"));
        picture->stopIndicator();
    } else if (path && !path->empty()) {
        size = manager->getThumbSize(item->id());
        if (const auto thumb = manager->getThumbWithFileID(item->id())) {
            showThumbnail(*picture, thumb);
            picture->setUserInteractionEnabled(true);
            auto tap = std::make_shared<UITapGestureRecognizer>();
            std::weak_ptr<CollectMessageCell> weak = std::static_pointer_cast<CollectMessageCell>(shared_from_this());
            tap->addTarget_action([weak, item](UIGestureRecognizer&) {
                if (auto cell = weak.lock()) cell->onClickImage(item);
            });
            picture->addGestureRecognizer(tap);
        } else {
            picture->setImage(UIImage::imageNamed("UndownloadImage"));
            picture->setIndicatorColor(UIColor::colorWithDisplayP3Red_green_blue_alpha(27 / 255.0, 106 / 255.0, 205 / 255.0, 1));
            picture->startIndicator();
        }
    } else {
        picture->setImage(UIImage::imageNamed("UndownloadImage"));
        picture->startIndicator();
    }
    // The frame is 2 smaller than the thumbnail size while the full height is returned, which
    // leaves a gap: a height of 120 draws 118 and moves the next block down by 120.
    picture->setFrame(CGRectMake(10, y, size.width - 2, size.height - 2));
    contentView()->addSubview(picture);
    return size.height;
}

void CollectMessageCell::onClickImage(const std::shared_ptr<XJAttach>& item) { sendUISignal(SIGNAL_IMAGE_CLICK, item); }
