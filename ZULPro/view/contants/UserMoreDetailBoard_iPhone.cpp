/*
 * Shows one user's further details in a two-section table and refreshes them from the messaging
 * service. onCreateViews starts listening for user-info replies, onWillAppear asks for one and
 * draws what is already known, and onGetUserInfo copies a matching reply into the record and
 * schedules a redraw. Cells and taps read that same record, so setUser has to come first for
 * anything but the row titles to be filled. The login's viewing rights decide both what the
 * contact rows print and whether a tap on them does anything.
 */
#include "ZULPro/view/contants/UserMoreDetailBoard_iPhone.h"

#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/FetchedUserDetails.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {

// Bits of the viewing rights, tested with &: rights of 6 open both phone and e-mail, while 4 opens
// the e-mail alone.
constexpr std::int64_t kViewOfficePhone = 2;
constexpr std::int64_t kViewEmail = 4;
constexpr std::int64_t kMoreReloadDelayMs = 20;
constexpr std::int64_t kTapGuardMs = 500;
constexpr double kMoreRowHeight = 44;
constexpr double kMoreHeaderHeight = 15;
const char* const kMoreCellIdentifier = "mydetailcell";

// Asked of the login model on each call and not stored here, so a change of rights counts from the
// next draw or tap.
std::int64_t moreViewRights() { return LoginModel::sharedInstance()->profile_view(); }

// An absent value compares unequal to both codes, so it ends as "Not set" just like an unknown
// code.
std::string genderText(const std::optional<std::string>& sex)
{
    if (sex == "1") return L("Male");
    if (sex == "2") return L("Female");
    return L("Not set");
}

}  // namespace

// The outer index is the section and the inner one the row. The table's counts come from here, but
// the cell and tap code pick values by fixed positions, so a new or moved title needs a matching
// change in both.
UserMoreDetailBoard_iPhone::UserMoreDetailBoard_iPhone()
    : titleArray_{{L("Name"), L("Gender"), L("Birth")}, {L("Phone"), L("Email")}}
{
}

UserMoreDetailBoard_iPhone::~UserMoreDetailBoard_iPhone()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    // A delayed reload may still be queued under this object's address.
    oskit::MainQueue::cancelAllPerforms(this);
}

std::weak_ptr<UserMoreDetailBoard_iPhone> UserMoreDetailBoard_iPhone::weakSelf()
{
    // Works only while a shared_ptr owns the board, so not from the constructor. Callbacks hold
    // the weak result and therefore don't prolong the board's life.
    return std::static_pointer_cast<UserMoreDetailBoard_iPhone>(shared_from_this());
}

std::string UserMoreDetailBoard_iPhone::birthdayText(const std::optional<std::string>& birthday)
{
    // The division turns microseconds into the milliseconds the helper takes: "1000000000000000"
    // becomes 1000000000000 ms, which gives "2001-09-09".
    const std::int64_t micros = oskit::NumberText::longLongValue(birthday.value_or(""));
    return ZODUtility::stringFromUTCDate_formart(ZODUtility::getDateTimeFromMilliSeconds(micros / 1000), "yyyy-MM-dd");
}

void UserMoreDetailBoard_iPhone::onCreateViews()
{
    SettingsBoardLook::applyTo(*this, "More");
    showNavigationBarAnimated(false);
    auto weak = weakSelf();
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, XJActions::ACTION_GET_USERINFO_DONE(), nullptr, [weak](const oskit::Notification& note) {
            // The pointer form of any_cast yields null instead of throwing when the notification
            // carries another type, and such a notice is dropped.
            const auto* fetched = std::any_cast<std::shared_ptr<XJUser>>(&note.object);
            auto board = weak.lock();
            if (board && fetched && *fetched) board->onGetUserInfo(**fetched);
        });
    tableView_ = SettingsBoardLook::addTable(*this, UITableViewStyle::plain, kMoreRowHeight);
}

void UserMoreDetailBoard_iPhone::onWillAppear()
{
    // The reply comes through the notification, so the reload below draws the record as it stands
    // now.
    if (user_) XJIM::getInstance().getUserInfo(user_->ID());
    tableView_->reloadData();
    // In UIKit manner, an empty footer keeps a plain table from drawing separator lines below the
    // last row.
    tableView_->setTableFooterView(std::make_shared<UIView>());
}

void UserMoreDetailBoard_iPhone::onDeleteViews() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

void UserMoreDetailBoard_iPhone::onGetUserInfo(const XJUser& fetched)
{
    if (!user_ || !FetchedUserDetails::isAbout(fetched, *user_)) return;
    // Writes into the record given to setUser, so whoever shares that object sees the new details
    // too.
    FetchedUserDetails::copyInto(*user_, fetched);
    auto weak = weakSelf();
    oskit::MainQueue::performAfter(this, "reloadTable", kMoreReloadDelayMs, [weak] {
        if (auto board = weak.lock()) board->tableView_->reloadData();
    });
}

long UserMoreDetailBoard_iPhone::numberOfSectionsInTableView(UITableView&) { return static_cast<long>(titleArray_.size()); }

long UserMoreDetailBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long section)
{
    return static_cast<long>(titleArray_.at(static_cast<std::size_t>(section)).size());
}

CGFloat UserMoreDetailBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long) { return kMoreHeaderHeight; }

std::shared_ptr<UIView> UserMoreDetailBoard_iPhone::tableView_viewForHeaderInSection(UITableView&, long)
{
    auto header = std::make_shared<UIView>(CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, kMoreHeaderHeight});
    header->setBackgroundColor(UIColor::colorWithRGBHex(SettingsBoardLook::backgroundColour));
    return header;
}

std::shared_ptr<UITableViewCell> UserMoreDetailBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                          NSIndexPath indexPath)
{
    auto cell = SettingsBoardLook::dequeueCell(tableView, kMoreCellIdentifier, UITableViewCellStyle::value1);
    cell->textLabel()->setText(
        titleArray_.at(static_cast<std::size_t>(indexPath.section)).at(static_cast<std::size_t>(indexPath.row)));
    auto detail = cell->detailTextLabel();
    detail->setFont(UIFont::systemFontOfSize(14));
    // Set again on each pass because a reused cell may still be blue from permitted().
    detail->setTextColor(UIColor::grayColor());
    if (!user_) return cell;
    // Without the bit the value never reaches the label: rights of 2 show the phone, but put the
    // refusal text in the e-mail row.
    const auto permitted = [&](std::int64_t bit, const std::optional<std::string>& value) {
        if ((moreViewRights() & bit) == 0) {
            detail->setText(L("You have no permission to view"));
            detail->setAdjustsFontSizeToFitWidth(true);
            return;
        }
        detail->setText(value.value_or(""));
        detail->setTextColor(AppLook::blueColor());
    };
    if (indexPath.section == 0) {
        const std::string texts[] = {user_->name().value_or(""), genderText(user_->sex()), birthdayText(user_->birthday())};
        // The cap at 2 keeps the index inside the three texts, though a fourth title in this
        // section would then repeat the birthday.
        detail->setText(texts[std::min<long>(indexPath.row, 2)]);
    } else if (indexPath.row == 0) {
        permitted(kViewOfficePhone, user_->OPhone());
    } else {
        permitted(kViewEmail, user_->email());
    }
    return cell;
}

void UserMoreDetailBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    // After an accepted tap on any row, further taps within 500 ms are only deselected, so a
    // double tap can't dial or ask twice.
    if (tableViewTap_ || !user_) return;
    tableViewTap_ = true;
    auto weak = weakSelf();
    oskit::MainQueue::asyncAfter(kTapGuardMs, [weak] {
        if (auto board = weak.lock()) board->tableViewTap_ = false;
    });
    if (indexPath.section != 1) return;
    if (indexPath.row == 0) {
        const std::string number = user_->OPhone().value_or("");
        // The right is checked here as well as in the cell, since a row that shows the refusal
        // text can still be tapped.
        if ((moreViewRights() & kViewOfficePhone) == 0 || number.empty()) return;
        auto& app = UIApplication::sharedApplication();
        if (app.canOpenURL("telprompt:" + number)) app.openURL("telprompt:" + number);
        return;
    }
    const std::string address = user_->email().value_or("");
    if ((moreViewRights() & kViewEmail) != 0 && !address.empty()) askToMail(address);
}

void UserMoreDetailBoard_iPhone::askToMail(const std::string& address)
{
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(address, std::nullopt,
                                                                                   UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    // The address is captured by value because the handler runs after this method has returned and
    // its reference may be gone.
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Send"), UIAlertActionStyle::defaultStyle,
                                                                  [address](UIAlertAction&) {
                                                                      UIApplication::sharedApplication().openURL("mailto:" + address);
                                                                  }));
    presentViewController_animated_completion(alert, true);
}
