/*
 * Shows an account with a follow button that reports to a delegate. Showing and acting are
 * separate: showAccount fills the views, while setModel and setDelegate supply what the button
 * needs, so a row with a visible button needs all three calls. The delegate is held weakly, so a
 * row does not keep its list alive.
 */
#include "ZULPro/view/PublicAccount/AttentionViewCell.h"

#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/UIImageColor.h"
#include "ZULPro/view/PublicAccount/PublicPictureAddress.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIImageDownloadCache.h"

using namespace oskit::ui;

AttentionViewCell::AttentionViewCell(std::string reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::defaultStyle, std::move(reuseIdentifier)),
      iconImageView_(std::make_shared<UIImageView>()),
      publicTitleLabel_(std::make_shared<UILabel>()),
      attentionBtn_(UIButton::buttonWithType(UIButtonType::system))
{
    // Half of the 55-point side set in layoutSubviews, which makes the picture a circle; change
    // the two together.
    iconImageView_->layer().cornerRadius = 27.5;
    iconImageView_->setClipsToBounds(true);
    publicTitleLabel_->setFont(UIFont::systemFontOfSize(17));
    publicTitleLabel_->setExpectsTruncation(true);
    attentionBtn_->setTitle_forState(oskit::L("Attention"), UIControlStateNormal);
    attentionBtn_->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
    attentionBtn_->setBackgroundColor(AppLook::blueColor());
    attentionBtn_->layer().cornerRadius = 5;
    attentionBtn_->setClipsToBounds(true);
    // Hidden until the list that shows the row decides otherwise.
    attentionBtn_->setHidden(true);
    // The button lives inside the row: it never outlives it.
    attentionBtn_->addTarget_action_forControlEvents([this](UIControl&) { attentionClick(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(iconImageView_);
    contentView()->addSubview(publicTitleLabel_);
    contentView()->addSubview(attentionBtn_);
}

void AttentionViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double width = contentView()->bounds().size.width;
    iconImageView_->setFrame({{15, 7.5}, {55, 55}});
    attentionBtn_->setFrame({{width - 95, 20}, {80, 30}});
    // The name starts 15 points after the picture (15 + 55 + 15 = 85) and stops 10 before the
    // button: at a width of 320 it runs from 85 to 215 and the button starts at 225.
    publicTitleLabel_->setFrame({{85, 0}, {std::max(0.0, width - 190), kHeight}});
}

void AttentionViewCell::showAccount(const PublicDetailModel& account)
{
    publicTitleLabel_->setText(account.account_name.value_or(""));
    UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(
        PublicPictureAddress::fromSettings(account.account_icon), iconImageView_,
        UIImageColor::imageFromColor(UIColor::colorWithRed_green_blue_alpha(237 / 255.0, 237 / 255.0, 237 / 255.0, 1)));
}

void AttentionViewCell::attentionClick()
{
    auto delegate = delegate_.lock();
    // A tap does nothing once the list is gone or before a model is set.
    if (!delegate || !model_) return;
    delegate->attentionAction(model_->account_id.value_or(""));
}
