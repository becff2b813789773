/*
 * Fills one reusable result row from a search record. The constructor builds the labels and the
 * round avatar once and places the parts that never move; setDataModel then picks a one-line or
 * two-line layout for each record, sets the other frames and texts, and ends in showAvatar.
 * Because a row passes from record to record, the hidden flags are set again for every record that
 * is not null, whatever the last one left.
 */
#include "ZULPro/view/contants/SearchResultCell.h"

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {

constexpr double kAvatarLeft = 10;
constexpr double kAvatarTop = 8;
constexpr double kAvatarSize = 48;
constexpr double kGap = 9.5;
constexpr double kTimeWidth = 100;
constexpr std::uint32_t kGrey = 0x999999;

template <class Label>
std::shared_ptr<Label> greyLabel(double fontSize)
{
    auto label = std::make_shared<Label>();
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(UIColor::colorWithRGBHex(kGrey));
    return label;
}

}  // namespace

SearchResultCell::SearchResultCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::defaultStyle, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::none);
    headerView_ = std::make_shared<UIImageView>(CGRect{kAvatarLeft, kAvatarTop, kAvatarSize, kAvatarSize});
    // Half of 48 gives a radius of 24, a full circle; clipping is what cuts the image itself to
    // that shape.
    headerView_->layer().cornerRadius = kAvatarSize / 2;
    headerView_->setClipsToBounds(true);
    nameLabel_ = greyLabel<XJ_Label>(15);
    const double width = UIScreen::mainScreen().bounds().size.width;
    timeLabel_ = greyLabel<UILabel>(15);
    timeLabel_->setFrame({width - 110, 8, kTimeWidth, 17});
    timeLabel_->setTextAlignment(NSTextAlignment::right);
    otherLabel_ = greyLabel<UILabel>(14);
    additionalLabel_ = greyLabel<XJ_Label>(14);
    for (const std::shared_ptr<UIView>& part : std::initializer_list<std::shared_ptr<UIView>>{
             headerView_, nameLabel_, timeLabel_, otherLabel_, additionalLabel_}) {
        contentView()->addSubview(part);
    }
}

// A null record is stored but leaves the labels and the avatar as they were. Matches are marked
// while the texts are set, so a later setSearchString shows only after the next call.
void SearchResultCell::setDataModel(std::shared_ptr<SearchResultDataModel> model)
{
    dataModel_ = std::move(model);
    if (!dataModel_) return;
    const auto& result = *dataModel_;
    const double width = UIScreen::mainScreen().bounds().size.width;
    const double x = kAvatarLeft + kAvatarSize + kGap;
    // On a screen 375 wide, x is 67.5 and full is 297.5, so text ends at 365. With a time text the
    // name gets 197.5 and ends at 265, exactly where the time label begins.
    const double full = width - 20 - kAvatarSize - kGap;
    double nameWidth = full;
    timeLabel_->setHidden(result.dateDesc.empty());
    if (!result.dateDesc.empty()) {
        timeLabel_->setText(result.dateDesc);
        nameWidth -= kTimeWidth;
    }
    // When either text is missing, the other one takes a single line level with the middle of the
    // avatar.
    const bool oneLine = result.otherInformation.empty() || result.name.empty();
    otherLabel_->setHidden(oneLine);
    additionalLabel_->setHidden(oneLine);
    if (oneLine) {
        nameLabel_->setFrame({x, 24, nameWidth, 17});
        nameLabel_->attributedText_byHighlightedText(
            result.otherInformation.empty() ? result.name : result.otherInformation, searchString_);
        showAvatar();
        return;
    }
    nameLabel_->setFrame({x, kAvatarTop + 3, nameWidth, 17});
    const double lineY = kAvatarTop + kAvatarSize - 20;
    const bool chat = result.searchType != SearchResultDataModel::TYPE_USER &&
                      result.searchType != SearchResultDataModel::TYPE_GROUP;
    const double prefixWidth = chat ? 40 : 35;
    otherLabel_->setFrame({x, lineY, prefixWidth, 16});
    // A chat has an empty prefix, so its detail starts at x itself; for a user or a group it
    // starts 35 further right, after the prefix.
    additionalLabel_->setFrame({chat ? x : x + prefixWidth, lineY, full - prefixWidth, 16});
    if (result.searchType == SearchResultDataModel::TYPE_GROUP) {
        otherLabel_->setText("包含:");
        additionalLabel_->attributedText_byHighlightedText(result.otherInformation, searchString_);
        nameLabel_->setText(result.name);
    } else if (result.searchType == SearchResultDataModel::TYPE_USER) {
        // For a user the two texts trade places: name goes behind the prefix and is marked, while
        // otherInformation takes the upper line.
        otherLabel_->setText("昵称:");
        additionalLabel_->attributedText_byHighlightedText(result.name, searchString_);
        nameLabel_->setText(result.otherInformation);
    } else {
        otherLabel_->setText("");
        nameLabel_->setText(result.name);
        // From two matches on, the line tells of the messages rather than quoting one, so nothing
        // in it is marked.
        if (result.count < 2) {
            additionalLabel_->attributedText_byHighlightedText(result.otherInformation, searchString_);
        } else {
            additionalLabel_->setText(result.otherInformation);
        }
    }
    showAvatar();
}

// Needs a record in dataModel_, which both calls in setDataModel ensure. The pointer form of
// any_cast gives null for another type instead of throwing, and a null shared pointer inside is
// passed over too; the image is then cleared so that the row's earlier avatar does not stay.
void SearchResultCell::showAvatar()
{
    if (const auto* user = std::any_cast<std::shared_ptr<XJUser>>(&dataModel_->model); user && *user) {
        UIImageViewXJIM::xj_setImageWithUser(headerView_, **user);
    } else if (const auto* group = std::any_cast<std::shared_ptr<XJGroup>>(&dataModel_->model); group && *group) {
        UIImageViewXJIM::xj_setImageWithGroup(headerView_, **group);
    } else {
        headerView_->setImage(nullptr);
    }
}
