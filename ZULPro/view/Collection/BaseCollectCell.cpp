/*
 * Draws the fixed parts of a favourite's row once, in the constructor, and refills them for each
 * record. Subclasses call the base setCellFrame first, which clears the previous item views, then
 * add their own with tags from ITEM_TAG on. The tag is what separates the two groups, so an item
 * view with a lower tag would stay in a reused row. The rest are helpers for subclasses and the
 * opening of tapped links.
 */
#include "ZULPro/view/Collection/BaseCollectCell.h"

#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "oskit/board/BoardCell.h"
#include "oskit/board/BoardImageView.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {

// Searching backwards from position 0 can only match at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

double BaseCollectCell::screenWidth() { return UIScreen::mainScreen().bounds().size.width; }

BaseCollectCell::BaseCollectCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    const double width = screenWidth();
    // Frames are fixed from the screen width at construction. At 375 points the name runs from 80
    // to 230 and the time from 240 to 350, which leaves 10 points between them.
    timeBtn_ = std::make_shared<UILabel>(CGRectMake(width - 135, 25, 110, 30));
    timeBtn_->setFont(UIFont::systemFontOfSize(15));
    timeBtn_->setTextColor(UIColor::grayColor());
    timeBtn_->setTextAlignment(NSTextAlignment::right);
    timeBtn_->setTag(0);
    iconView_ = std::make_shared<UIImageView>(CGRectMake(10, 10, 60, 60));
    // Half of the 60-point side makes the avatar a circle; clipping is needed for the picture to
    // follow it.
    iconView_->layer().cornerRadius = 30;
    iconView_->setClipsToBounds(true);
    iconView_->setTag(1);
    nameLabel_ = std::make_shared<UILabel>(CGRectMake(80, 25, width - 225, 30));
    nameLabel_->setFont(UIFont::systemFontOfSize(15));
    nameLabel_->setExpectsTruncation(true);
    auto line = std::make_shared<UIView>(CGRectMake(0, 85, width - 20, 1));
    line->setBackgroundColor(UIColor::colorWithRGBHex(0xECECEC));
    // It gets no frame here: showModeWithSourceAt places it, and only in detail mode.
    sourceLabel_ = std::make_shared<UILabel>();
    sourceLabel_->setFont(UIFont::systemFontOfSize(13));
    sourceLabel_->setTextColor(UIColor::grayColor());
    sourceLabel_->setExpectsTruncation(true);
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{timeBtn_, iconView_, nameLabel_, line, sourceLabel_})
        contentView()->addSubview(view);
}

void BaseCollectCell::setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame)
{
    removeNotNeedView();
    cellFrame_ = std::move(cellFrame);
    // Without a record or favourite the work ends here, after the old item views are gone.
    // Subclasses therefore check the record again themselves.
    if (!cellFrame_ || !cellFrame_->collect()) return;
    const auto& collect = *cellFrame_->collect();
    const std::string time = ZODUtility::dateWithTimeStampUsString(collect.createDate().value_or(""));
    timeBtn_->setText(time);
    nameLabel_->setText(collect.sendName().value_or(""));
    showSender();
    sourceLabel_->setText(oskit::L("Collect from") + time + " " + collect.source().value_or(""));
}

void BaseCollectCell::showSender()
{
    if (const auto& user = cellFrame_->user()) {
        UIImageViewXJIM::xj_setImageWithUser(iconView_, *user);
    } else {
        // Rows are reused, so the previous sender's avatar must be cleared when there is no user.
        iconView_->setImage(nullptr);
    }
}

BaseCollectCell::~BaseCollectCell() { removeNotNeedView(); }

// A released card stops listening to its download: the download queue would otherwise keep it.
void BaseCollectCell::removeNotNeedView()
{
    // The list is copied first, because removing a view changes the content view's own list during
    // the walk.
    const auto views = contentView()->subviews();
    for (const auto& view : views) {
        if (view->tag() < ITEM_TAG) continue;
        if (auto card = std::dynamic_pointer_cast<oskit::board::BoardCell>(view)) card->unload();
        view->removeFromSuperview();
    }
}

void BaseCollectCell::showModeWithSourceAt(double y, double width)
{
    // Exactly one of the two labels shows: the time in the list, the source line in the detail.
    timeBtn_->setHidden(!listOrDetail_);
    sourceLabel_->setHidden(listOrDetail_);
    if (!listOrDetail_) sourceLabel_->setFrame(CGRectMake(10, y, width, 30));
}

// The thumbnail cache keeps a small GIF's frames: it is shown animated from there.
void BaseCollectCell::showThumbnail(UIImageView& view, const std::shared_ptr<UIImage>& picture)
{
    view.setImage(picture);
    const bool animated = picture && picture->images().size() > 1;
    // The frames are emptied for a still picture, so a reused view does not go on playing an
    // earlier GIF.
    view.setAnimationImages(animated ? picture->images() : std::vector<std::shared_ptr<UIImage>>{});
    if (animated) {
        view.startAnimating();
    } else {
        view.stopAnimating();
    }
}

std::shared_ptr<oskit::board::BoardImageView> BaseCollectCell::makeMediaView()
{
    auto view = std::make_shared<oskit::board::BoardImageView>();
    view->layer().cornerRadius = 8;
    view->setClipsToBounds(true);
    // Filling keeps the picture's proportions and lets it run past the edges, which the clipping
    // above cuts off.
    view->setContentMode(UIViewContentMode::scaleAspectFill);
    view->setUserInteractionEnabled(true);
    return view;
}

std::shared_ptr<UIRichLabel> BaseCollectCell::makeTextLabel()
{
    auto label = std::make_shared<UIRichLabel>();
    ChatCellFrame::styleMessageLabel(*label);
    label->setVerticalAlignment(UIRichLabelVerticalAlignment::top);
    label->setTextColor(UIColor::blackColor());
    // shared_from_this needs a cell already owned by a shared_ptr, so this must not be called from
    // a constructor.
    label->setDelegate(std::dynamic_pointer_cast<UIRichLabelDelegate>(shared_from_this()));
    // Favourites show messages: a long one is cut, by design, in the list.
    label->setExpectsTruncation(true);
    return label;
}

void BaseCollectCell::richLabel_didSelectLink_withType(UIRichLabel&, const std::string& link, UIRichLinkType type)
{
    auto& app = UIApplication::sharedApplication();
    switch (type) {
    case UIRichLinkType::url:
        app.openURL(startsWith(link, "http://") || startsWith(link, "https://") ? link : "http://" + link);
        break;
    case UIRichLinkType::email:
        app.openURL("mailto:" + link);
        break;
    case UIRichLinkType::phoneNumber:
        // This scheme makes the system ask before it dials.
        app.openURL("telprompt:" + link);
        break;
    default:
        break;
    }
}
