/*
 * Lays out a page as a table between a fixed header and footer, and pushes another board when a
 * row is chosen. The title array is filled first because it decides both the number of rows and
 * their titles, while the row constants decide the detail text and the destination. Name, icon and
 * version are read from the main bundle when they are needed, and a missing key leaves its place
 * blank.
 */
#include "ZULPro/view/me/AboutBoard_iPhone.h"

#include "ZULPro/view/me/SettingsBoardLook.h"
#include "ZULPro/view/me/UpdateLogBoard_iPhone.h"
#include "ZULPro/view/me/UserAgreementBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainBundle.h"
#include "oskit/ui/NSAttributedString.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"

using oskit::L;
using oskit::MainBundle;

using namespace oskit::ui;

namespace {

// Row numbers are also indexes into titleArray_, so changing the order of the titles means
// changing these constants too.
constexpr long kVersionRow = 0;
constexpr long kAgreementRow = 1;

}  // namespace

void AboutBoard_iPhone::onCreateViews()
{
    titleArray_ = {L("Current version")};
    SettingsBoardLook::applyTo(*this, "About");
    showNavigationBarAnimated(false);
    tableView_ = SettingsBoardLook::addTable(*this, UITableViewStyle::plain);
    tableView_->setScrollEnabled(false);
    // header() also sets logoView_ and nameLabel_, so their accessors return null until this has
    // run.
    tableView_->setTableHeaderView(header());
    tableView_->setTableFooterView(footer());
}

std::shared_ptr<UIView> AboutBoard_iPhone::header()
{
    // Frames are worked out once from the screen width and centred by halving what is left over:
    // at a width of 320 the icon starts at (320 - 100) / 2 = 110. The icon ends at 140 and the
    // name at 170, within the height of 180.
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto header = std::make_shared<UIView>(CGRect{{0, 0}, {width, 180}});
    // The app's icon and name, as the main bundle names them.
    logoView_ = std::make_shared<UIImageView>(CGRect{{(width - 100) / 2, 40}, {100, 100}});
    if (const auto icon = MainBundle::stringForInfoDictionaryKey("CFBundleIconFile"))
        logoView_->setImage(UIImage::imageNamed(*icon));
    header->addSubview(logoView_);
    nameLabel_ = std::make_shared<UILabel>(CGRect{{(width - 150) / 2, 150}, {150, 20}});
    nameLabel_->setFont(UIFont::systemFontOfSize(14));
    nameLabel_->setTextColor(UIColor::grayColor());
    nameLabel_->setTextAlignment(NSTextAlignment::center);
    nameLabel_->setText(MainBundle::stringForInfoDictionaryKey("CFBundleDisplayName").value_or(""));
    header->addSubview(nameLabel_);
    return header;
}

// Unlike the header, this keeps no member pointing at its label; the footer view holds it once
// this returns.
std::shared_ptr<UIView> AboutBoard_iPhone::footer() const
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto footer = std::make_shared<UIView>(CGRect{{0, 0}, {width, 100}});
    auto copyright = std::make_shared<UILabel>(CGRect{{(width - 200) / 2, 15}, {200, 60}});
    copyright->setFont(UIFont::systemFontOfSize(12));
    copyright->setNumberOfLines(3);
    copyright->setTextColor(UIColor::grayColor());
    copyright->setTextAlignment(NSTextAlignment::center);
    copyright->setLineSpacing(6);
    copyright->setAttributedText(NSAttributedString(L("Copyright Info")));
    footer->addSubview(copyright);
    return footer;
}

long AboutBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(titleArray_.size());
}

std::shared_ptr<UITableViewCell> AboutBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                   NSIndexPath indexPath)
{
    auto cell = SettingsBoardLook::dequeueCell(tableView, "aboutCell", UITableViewCellStyle::value1);
    cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
    // The row count comes from the same array, which keeps this index in range; at() would throw
    // for a row beyond it.
    cell->textLabel()->setText(titleArray_.at(static_cast<std::size_t>(indexPath.row)));
    // A reused cell may still hold the detail text of another row, so the text is set for every
    // row, even when it is empty.
    cell->detailTextLabel()->setText(
        indexPath.row == kVersionRow
            ? MainBundle::stringForInfoDictionaryKey("CFBundleShortVersionString").value_or("")
            : std::string());
    return cell;
}

void AboutBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    if (indexPath.row == kVersionRow) {
        stack()->pushBoard_animated(Board::board<UpdateLogBoard_iPhone>(), true);
    } else if (indexPath.row == kAgreementRow) {
        stack()->pushBoard_animated(Board::board<UserAgreementBoard_iPhone>(), true);
    }
}
