/*
 * Shows one invitation in a two-section table with buttons to join or delete it. The opener sets
 * the model first; creating the views builds the table and resolves the participants once, and
 * each appearance marks the invitation as read. Joining makes the board the conference kit's
 * delegate and raises app-wide in-call flags through setInCall(), which also remembers that this
 * board raised them. The kit's reports, the destroy notification and the deletion of the views all
 * lower them again through the same method.
 */
#include "ZULPro/view/Meeting/MeetingDetailBoard_iPhone.h"

#include <algorithm>
#include <set>

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERNotifications.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/Meeting/MeetingAttendeeListBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingLogin.h"
#include "ZULPro/view/Meeting/MeetingPanel.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"

using oskit::L;
using namespace oskit::ui;

namespace {

const char* const kMeetingDetailCellIdentifier = "MeetingDetailcell";
// Finds the value label again in a reused cell, where no pointer to it is kept.
constexpr long kValueLabelTag = 100;

}  // namespace

MeetingDetailBoard_iPhone::~MeetingDetailBoard_iPhone()
{
    // The kit keeps a plain pointer to its delegate.
    DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
    // Another screen may have made itself the delegate since; clearing without this test would cut
    // off its reports.
    if (kit.confUISDKDelegate() == this) kit.setConfUISDKDelegate(nullptr);
    // Drops a close still waiting from deleteMeeting().
    oskit::MainQueue::cancelAllPerforms(this);
}

void MeetingDetailBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    showNavigationBarAnimated(false);
    setTitleString(L("Meeting Info"));
    tableView_ = MeetingPanel::addTable(*this, 44);
    tableView_->setSectionHeaderHeight(15);
    // The button blocks hang in the board's own view tree, so a strong pointer in them would keep
    // the board alive through itself.
    auto weak = std::weak_ptr<MeetingDetailBoard_iPhone>(
        std::static_pointer_cast<MeetingDetailBoard_iPhone>(shared_from_this()));
    auto footer = std::make_shared<UIView>(CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, 170});
    footer->addSubview(MeetingPanel::blueButton(L("Join"), 30, [weak] {
        if (auto board = weak.lock()) board->joinMeeting();
    }));
    footer->addSubview(MeetingPanel::blueButton(L("Delete Meeting"), 100, [weak] {
        if (auto board = weak.lock()) board->deleteMeeting();
    }));
    tableView_->setTableFooterView(footer);
    // Runs only here, so a model set after the views exist would not change the participants.
    readAttendees();
    // The meeting's screen taken away without a word of the meeting left (a sign-out, the account
    // signed in elsewhere): no meeting is held from here any more.
    observeNotification(devovivirer::kDestroyConfUINotification, [weak](const oskit::Notification&) {
        auto board = weak.lock();
        // The notification reaches every observing board; one that did not raise the flags must
        // not lower them for another.
        if (board && board->holdsInCall_) board->setInCall(false);
    });
}

void MeetingDetailBoard_iPhone::readAttendees()
{
    // Cleared before the early return, so a missing model or an empty receiver list leaves no
    // names from an earlier read.
    selectUserArray_.clear();
    attendees_.clear();
    if (!meetingModel_ || meetingModel_->receiveUsers.empty()) return;
    // In the invitation's order, each person once; ids of users not stored are left out.
    const auto ids = oskit::TextPieces::split(meetingModel_->receiveUsers, ";");
    // One query for all ids. The loop below looks each one up in the result, so the order of the
    // result does not matter.
    const auto found = XJDataHelper::getUserByUserIDList(ids);
    std::set<std::string> listed;
    for (const std::string& id : ids) {
        // insert() reports false for an id already seen. With "7;9;7" and user 9 not stored, 7 is
        // added, 9 finds nothing and the second 7 is skipped, leaving one user.
        if (!listed.insert(id).second) continue;
        const auto user = std::find_if(found.begin(), found.end(), [&](const auto& one) { return one && one->ID() == id; });
        if (user != found.end()) selectUserArray_.push_back(*user);
    }
    // Built from the resolved users, so the text and the list opened from the row name the same
    // people.
    attendees_ = MeetingPanel::namesOf(selectUserArray_);
}

void MeetingDetailBoard_iPhone::onWillAppear()
{
    MeetingPanel::titleBackButton(*this);
    // The model is changed only once the database is open, so it is not marked read in memory when
    // there is nowhere to save it.
    if (!meetingModel_ || !LoginModel::sharedInstance()->openUserLocalDatabase()) return;
    meetingModel_->isRead = 1;
    meetingModel_->save();
}

void MeetingDetailBoard_iPhone::onDeleteViews()
{
    // A call or live held elsewhere keeps its flag.
    if (holdsInCall_) setInCall(false);
}

// Raises or lowers the app-wide call and status bar flags together, so they cannot drift apart
// here.
void MeetingDetailBoard_iPhone::setInCall(bool on)
{
    // Recorded before the root is looked up, so the board knows its own state even when there is
    // no root board.
    holdsInCall_ = on;
    const auto root = AppRootBoard::shared();
    if (!root) return;
    root->setIsMultiMediaChat(on);
    root->setIsStatusBarHide(on);
    // Asked for last, after the root has the new status bar flag.
    setNeedsStatusBarAppearanceUpdate();
}

void MeetingDetailBoard_iPhone::joinMeeting()
{
    if (!meetingModel_) return;
    // Each join gets a fresh object, and the member keeps it alive after this method returns.
    confWithVc_ = std::make_shared<ConfWithVc>();
    // Set before the join starts, so that its reports come to this board.
    DEVoviVIRER::shareInstance().setConfUISDKDelegate(this);
    const std::string name = MeetingLogin::userName();
    // Without a conference site an empty string is passed. The display name and the account are
    // built from the same user name: "anna" joins as "anna" with the account "anna@" plus the
    // SSID.
    confWithVc_->joinConfWithSiteName_DisplayName_andUserName_MeetingID_MeetingPwd_MeetingTopic_WithPortrait_VC(
        MeetingLogin::site().value_or(""), name, MeetingLogin::accountOf(name), meetingModel_->meetingID,
        meetingModel_->meetingPwd, meetingModel_->subject, std::nullopt,
        std::static_pointer_cast<UIViewController>(shared_from_this()));
    setInCall(true);
}

void MeetingDetailBoard_iPhone::deleteMeeting()
{
    // An invitation the user sent stays: it is the user's own record of the meeting.
    if (!meetingModel_ || meetingModel_->sendID == LoginModel::sharedInstance()->userid()) return;
    // Nothing removed, nothing claimed: without the record database the invitation stays and so does the board.
    if (!LoginModel::sharedInstance()->openUserLocalDatabase() || !meetingModel_->remove()) return;
    presentFailureTips(L("Operation successful"));
    auto weak = std::weak_ptr<MeetingDetailBoard_iPhone>(
        std::static_pointer_cast<MeetingDetailBoard_iPhone>(shared_from_this()));
    // The delay leaves the tip on screen before the board goes. The task is tied to this board,
    // which lets the destructor cancel it, and the weak pointer covers a board that is already
    // gone.
    oskit::MainQueue::performAfter(this, "closeBoard", CLOSE_DELAY_MS, [weak] {
        if (auto board = weak.lock()) MeetingPanel::closeBoard(*board);
    });
}

bool MeetingDetailBoard_iPhone::TBConfKit_OnMeetingJoined_WithErrorCode_WithErrorMsg_WithReJoin(UIViewController*,
                                                                                                std::int64_t,
                                                                                                const std::string&, bool)
{
    // The error code is not looked at, so a failed join reported here lowers the flags just as a
    // successful one does.
    setInCall(false);
    return true;
}

bool MeetingDetailBoard_iPhone::TBConfKit_OnMeetingLeft_WithErrorCode_WithErrorMsg_WithReJoin(UIViewController*,
                                                                                              std::int64_t,
                                                                                              const std::string&, bool)
{
    setInCall(false);
    return true;
}

long MeetingDetailBoard_iPhone::numberOfSectionsInTableView(UITableView&) { return 2; }

long MeetingDetailBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long section)
{
    // These counts must match titleArray and the cases in valueText(); a row beyond titleArray
    // would be read out of bounds.
    return section == 0 ? 2 : 3;
}

std::string MeetingDetailBoard_iPhone::valueText(NSIndexPath indexPath) const
{
    if (!meetingModel_) return {};
    // Packs section and row into one number: section 1, row 2 gives 12, the participants. This
    // stays unambiguous while a section has at most ten rows.
    switch (indexPath.section * 10 + indexPath.row) {
    case 0: return meetingModel_->subject;
    case 1: return meetingModel_->meetingID;
    case 10: return meetingModel_->meetingTimeText();
    case 11: return meetingModel_->sendName;
    case 12: return attendees_;
    default: return {};
    }
}

std::shared_ptr<UITableViewCell> MeetingDetailBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                            NSIndexPath indexPath)
{
    // Keys for L(), translated when a cell is filled rather than when this table is built.
    static const std::vector<std::vector<std::string>> titleArray = {{"Meeting Theme", "Meeting Number"},
                                                                     {"Meeting Time", "Creator", "Participants"}};
    auto cell = tableView.dequeueReusableCellWithIdentifier(kMeetingDetailCellIdentifier);
    // Only what is the same for every row is set up here. Everything that differs is set again
    // below, because a reused cell may come from another row.
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kMeetingDetailCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
        auto value = std::make_shared<UILabel>();
        value->setTag(kValueLabelTag);
        value->setExpectsTruncation(true);
        cell->contentView()->addSubview(value);
    }
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    const bool creatorOrParticipants = indexPath.section == 1 && indexPath.row >= 1;
    // Creator and participants start their value at 120 instead of the shared field position.
    const double left = creatorOrParticipants ? 120 : MeetingPanel::fieldLeft();
    const bool participants = indexPath.section == 1 && indexPath.row == 2;
    auto value = std::dynamic_pointer_cast<UILabel>(cell->contentView()->viewWithTag(kValueLabelTag));
    // Participants stop short of the right edge to leave room for the arrow: on a screen 375 wide
    // the label runs from 120 for 225 and ends at 345. The other values reach the edge.
    value->setFrame(CGRect{left, 0, participants ? screenWidth - 150 : screenWidth - left, 44});
    value->setText(valueText(indexPath));
    cell->textLabel()->setText(L(titleArray[indexPath.section][indexPath.row]));
    cell->textLabel()->setTextColor(UIColor::grayColor());
    cell->setAccessoryType(participants ? UITableViewCellAccessoryType::disclosureIndicator
                                        : UITableViewCellAccessoryType::none);
    return cell;
}

void MeetingDetailBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    // Only the participants row, the one with the arrow, leads anywhere.
    if (indexPath.section != 1 || indexPath.row != 2) return;
    auto list = Board::board<MeetingAttendeeListBoard_iPhone>();
    list->setCanEdit(false);
    // Configured before the push, so the list has its users when it creates its views. It gets a
    // copy of the vector.
    list->setAttendeeArray(selectUserArray_);
    if (auto* boards = stack()) boards->pushBoard_animated(list, true);
}
