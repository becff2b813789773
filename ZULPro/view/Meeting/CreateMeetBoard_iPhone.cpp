/*
 * Shows a two-row form for topic and participants, creates a meeting or a live from it, and
 * follows a meeting until it is left. createMeeting checks the form and branches on isLiveOrNot_.
 * On the meeting path the board becomes the kit's delegate, and the kit's success report leads
 * through a checked body to onCreateMeeting, which invites and stores. holdsInCall_ remembers that
 * this board raised the app's in-call flags, so that its clean-up does not lower flags raised
 * elsewhere. Handlers and delayed tasks hold weak pointers, because the board may be gone when
 * they run.
 */
#include "ZULPro/view/Meeting/CreateMeetBoard_iPhone.h"

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERNotifications.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/Meeting/ConfCommands.h"
#include "ZULPro/view/Meeting/MeetingAttendeeListBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingLogin.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "ZULPro/view/Meeting/MeetingPanel.h"
#include "ZULPro/view/Meeting/window/XJ_CreateMeetingView.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/Clock.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"

using oskit::L;
using namespace oskit::ui;

namespace {

const char* const kMeetingCreateCellIdentifier = "MeetingCreatecell";

// Wall time in whole seconds, the fraction dropped: 1999999 microseconds give 1.
std::int64_t nowSeconds()
{
    return oskit::Clock::current()->wallMicros() / 1000000;
}

}  // namespace

CreateMeetBoard_iPhone::~CreateMeetBoard_iPhone()
{
    // The kit keeps a plain pointer to its delegate.
    DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
    // A delegate registered later by another screen is left in place.
    if (kit.confUISDKDelegate() == this) kit.setConfUISDKDelegate(nullptr);
    // Covers a board destroyed without onDeleteViews, and drops the delayed tips and closing still
    // queued under this board.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

void CreateMeetBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    // Kept untranslated and passed through L when shown. isLiveOrNot_ is read here for the titles
    // and again in createMeeting, so it has to be set before the views are made and left alone
    // afterwards.
    titleArray_ = {isLiveOrNot_ ? "Live Theme" : "Meeting Theme", "Participants"};
    showNavigationBarAnimated(false);
    const std::string createTitle = L(isLiveOrNot_ ? "Create Live" : "New a Meeting");
    setTitleString(createTitle);
    tableView_ = MeetingPanel::addTable(*this, 44);
    tableView_->setSectionHeaderHeight(15);

    // The board owns the button that stores this handler, so a strong pointer in it would keep the
    // board alive for good.
    auto weak = std::weak_ptr<CreateMeetBoard_iPhone>(std::static_pointer_cast<CreateMeetBoard_iPhone>(shared_from_this()));
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto footer = std::make_shared<UIView>(CGRect{0, 0, width, 100});
    createButton_ = MeetingPanel::blueButton(createTitle, 30, [weak] {
        if (auto board = weak.lock()) board->createMeeting();
    });
    footer->addSubview(createButton_);
    tableView_->setTableFooterView(footer);

    const double left = MeetingPanel::fieldLeft();
    // The field, label and invite button are made once and kept as members; the cells merely host
    // them. So a typed topic survives a reload of the table.
    subjectField_ = std::make_shared<UITextField>(CGRect{left, 7, width - left, 30});
    subjectField_->setClearButtonMode(UITextFieldViewMode::whileEditing);
    subjectField_->setFont(UIFont::systemFontOfSize(17));
    subjectField_->setPlaceholder(L(titleArray_[0]));
    subjectField_->setReturnKeyType(UIReturnKeyType::done);
    subjectField_->setMaxLength(MAX_TOPIC_LENGTH);
    subjectField_->setDelegate(weak);
    partLabel_ = std::make_shared<UILabel>(CGRect{125, 7, width - 225, 30});
    partLabel_->setFont(UIFont::systemFontOfSize(17));
    partLabel_->setTextColor(UIColor::blackColor());
    partLabel_->setExpectsTruncation(true);
    userSelectBtn_ = UIButton::buttonWithType(UIButtonType::custom);
    userSelectBtn_->setFrame(CGRect{width - 110, 7, 100, 30});
    userSelectBtn_->setTitle_forState(L("Invite"), UIControlStateNormal);
    userSelectBtn_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::right);
    userSelectBtn_->setTitleColor_forState(AppLook::blueColor(), UIControlStateNormal);
    userSelectBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    userSelectBtn_->addTarget_action_forControlEvents(
        [weak](UIControl&) {
            if (auto board = weak.lock()) board->selectUser();
        },
        UIControlEventTouchUpInside);

    // The in-call flags are not touched here; onDeleteViews lowers them if this board still holds
    // them.
    oskit::NotificationCenter::defaultCenter().addObserver(this, XJ_CreateMeetingView::ExitVideoBroadcastLive(), nullptr,
                                                           [weak](const oskit::Notification&) {
                                                               if (auto board = weak.lock()) board->closeBoard();
                                                           });
    // The meeting's screen taken away without a word of the meeting left (a sign-out, the account
    // signed in elsewhere): no meeting is held from here any more.
    oskit::NotificationCenter::defaultCenter().addObserver(this, devovivirer::kDestroyConfUINotification, nullptr,
                                                           [weak](const oskit::Notification&) {
                                                               // A board that started nothing hears this too, and
                                                               // must not lower flags that belong to another call.
                                                               auto board = weak.lock();
                                                               if (board && board->holdsInCall_) board->setInCall(false);
                                                           });
}

void CreateMeetBoard_iPhone::onDeleteViews()
{
    // A call or live held elsewhere keeps its flag.
    if (holdsInCall_) setInCall(false);
    // onCreateViews adds the observers, so they go with the views; otherwise views made a second
    // time would add a second set.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
}

bool CreateMeetBoard_iPhone::textFieldShouldReturn(UITextField& textField)
{
    textField.resignFirstResponder();
    return true;
}

// Replaces the whole selection instead of adding to it. Both the organisation picker and the
// delete block of the attendee list end here, so the filter below holds for either source.
void CreateMeetBoard_iPhone::setSelectUserArray(Users users)
{
    // The user hosts the meeting: inviting oneself would only ring one's own other devices.
    const auto& self = LoginModel::sharedInstance()->userid();
    // The null test comes first, so ID() is not called on an empty pointer; null entries are
    // dropped along with the user's own.
    std::erase_if(users, [&](const auto& user) { return !user || user->ID() == self; });
    selectUserArray_ = std::move(users);
    refreshPartLabel();
}

void CreateMeetBoard_iPhone::refreshPartLabel()
{
    // There is no label before onCreateViews; the call then does nothing.
    if (partLabel_) partLabel_->setText(MeetingPanel::namesOf(selectUserArray_));
}

// Opens one of two boards, depending on the selection. With somebody chosen it shows the editable
// attendee list; with nobody chosen it shows the organisation picker. So after the last
// participant is deleted, the next tap leads back to the picker.
void CreateMeetBoard_iPhone::selectUser()
{
    if (subjectField_) subjectField_->resignFirstResponder();
    auto weak = std::weak_ptr<CreateMeetBoard_iPhone>(std::static_pointer_cast<CreateMeetBoard_iPhone>(shared_from_this()));
    auto* boards = stack();
    if (!boards) return;
    if (!selectUserArray_.empty()) {
        auto list = Board::board<MeetingAttendeeListBoard_iPhone>();
        list->setCanEdit(true);
        list->setAttendeeArray(selectUserArray_);
        // Gets the users who remain, not the deleted ones, so they can replace the selection as
        // they are.
        list->setDeleteBlock([weak](const Users& remaining) {
            if (auto board = weak.lock()) board->setSelectUserArray(remaining);
        });
        boards->pushBoard_animated(list, true);
        return;
    }
    auto picker = Board::board<XJOrganizationsBoard_iPhone>();
    picker->setIsSelectMode(true);
    // If the local database has no record of the user, the picker opens without this entry;
    // setSelectUserArray still removes the user from the result.
    if (auto self = XJDataHelper::getUserByID(LoginModel::sharedInstance()->userid())) {
        picker->setNoSelectUsers(XJOrganizationsBoard_iPhone::Users{self});
    }
    picker->setSureBlock([weak](const std::vector<std::string>& userIDs) {
        auto board = weak.lock();
        if (!board) return;
        // Without a meeting user ID the choice is discarded and the form stays as it was.
        if (MeetingLogin::userID().empty()) {
            board->presentFailureTips(L("Please check your network"));
            return;
        }
        board->setSelectUserArray(XJDataHelper::getUserByUserIDList(userIDs));
    });
    boards->pushBoard_animated(picker, true);
}

// Checks the topic first, then the participants, and shows one tip at a time. The topic test looks
// only for an empty text, so one made of spaces passes.
void CreateMeetBoard_iPhone::createMeeting()
{
    if (!subjectField_ || subjectField_->text().empty()) {
        presentFailureTips(L(isLiveOrNot_ ? "Please enter live topic" : "Please enter meeting topic"));
        return;
    }
    if (selectUserArray_.empty()) {
        presentFailureTips(L("Please select participants"));
        return;
    }
    // Switched off only after both checks, so a refused form can be corrected and sent, while a
    // second tap cannot start a second meeting.
    createButton_->setEnabled(false);
    if (isLiveOrNot_) {
        createVideoBroadCast();
    } else {
        createMeetingWithUI();
    }
}

void CreateMeetBoard_iPhone::createMeetingWithUI()
{
    // Has to come before the create call: the report that triggers the invitation reaches this
    // board through the delegate.
    DEVoviVIRER::shareInstance().setConfUISDKDelegate(this);
    confWithVc_ = std::make_shared<ConfWithVc>();
    const auto site = MeetingLogin::site();
    // Without a site nothing is created and the in-call flags stay untouched.
    if (!site) {
        showNoConferenceAndClose();
        return;
    }
    const std::string name = MeetingLogin::userName();
    // The full name is the display name and its account form the user name. There is no host
    // password, the meeting password is made anew for each call, and the start time is now, in
    // seconds.
    confWithVc_
        ->createConfWithSiteName_DisplayName_andUserName_HostPwd_MeetingTopic_MeetingPwd_MeetingStartTime_WithAutoAdjustVideoBitrate_VC(
            *site, name, MeetingLogin::accountOf(name), std::nullopt, subjectField_->text(),
            ConfCommands::newMeetingPassword(), nowSeconds(), false,
            std::static_pointer_cast<UIViewController>(shared_from_this()));
    // Raised without waiting for the kit's report; a report with a code other than 0 lowers it
    // again.
    setInCall(true);
}

// Unlike the meeting path, this one identifies the host by user ID, gives no start time, and
// passes the participants along, since the invitation is not sent from this board. The topic goes
// in twice, as meeting topic and as subject.
void CreateMeetBoard_iPhone::createVideoBroadCast()
{
    confWithVc_ = std::make_shared<ConfWithVc>();
    const auto site = MeetingLogin::site();
    if (!site) {
        showNoConferenceAndClose();
        auto weak = std::weak_ptr<CreateMeetBoard_iPhone>(
            std::static_pointer_cast<CreateMeetBoard_iPhone>(shared_from_this()));
        // Runs a second later, and is dropped if the board has been destroyed by then.
        oskit::MainQueue::performAfter(this, "serverTip", 1000, [weak] {
            if (auto board = weak.lock()) board->presentFailureTips(L("Server does not support"));
        });
        return;
    }
    const std::string userID = MeetingLogin::userID();
    const std::string topic = subjectField_->text();
    confWithVc_
        ->createConfWithSiteName_DisplayName_andUserName_HostPwd_MeetingTopic_MeetingPwd_WithAutoAdjustVideoBitrate_VC_andSelectUsers_andSubject(
            *site, userID, MeetingLogin::accountOf(userID), std::nullopt, topic, ConfCommands::newMeetingPassword(), false,
            std::static_pointer_cast<UIViewController>(shared_from_this()), selectUserArray_, topic);
    setInCall(true);
}

// Turns the kit's answer into an invitation. A code other than 0 ends in a tip; an answer that is
// not a JSON object ends quietly, with no invitation sent. For example, an id of 123 and a
// password of "45" become the body "123;45". Each path returns true.
bool CreateMeetBoard_iPhone::TBConfKit_OnMeetingCreated_WithErrorCode_WithErrorMsg_WithJoinCmd(UIViewController*,
                                                                                              std::int64_t code,
                                                                                              const std::string&,
                                                                                              const std::string& joinCmd)
{
    if (code != 0) {
        // No meeting came of it: calls coming in ring again instead of being answered busy.
        if (holdsInCall_) setInCall(false);
        auto weak = std::weak_ptr<CreateMeetBoard_iPhone>(
            std::static_pointer_cast<CreateMeetBoard_iPhone>(shared_from_this()));
        oskit::MainQueue::performAfter(this, "createError", ERROR_TIP_DELAY_MS, [weak] {
            if (auto board = weak.lock()) board->presentFailureTips(L("Meeting system error"));
        });
        return true;
    }
    const auto command = oskit::JsonText::parse(joinCmd);
    if (!command || !command->isObject()) return true;
    // Accepts a value written as a string or as an integer, so 812345 and "812345" read the same.
    // The lookup is on a const value, so a missing key gives a null value and adds nothing to the
    // object.
    const auto textOf = [&](const char* key) {
        const Json::Value& value = (*command)[key];
        return value.isString() ? value.asString() : value.isIntegral() ? std::to_string(value.asLargestInt()) : "";
    };
    const std::string body = textOf("meetingId") + ";" + textOf("meetingPassword");
    // An answer naming no usable meeting would invite to nothing: the receivers drop such bodies.
    if (MeetingModel::isMeetingBody(body)) onCreateMeeting(body);
    return true;
}

// Sends first and stores afterwards, so the local record is built from the command that really
// went out.
void CreateMeetBoard_iPhone::onCreateMeeting(const std::string& body)
{
    // Sent in microseconds as text, whereas the kit was given the start time in seconds.
    const auto micros = oskit::Clock::current()->wallMicros();
    const auto sent = XJIM::getInstance().startAVMeeting_andSubject_andMeetingDate_andDeviceType_andBody_andCmdName(
        selectUserArray_, subjectField_ ? subjectField_->text() : std::string(), std::to_string(micros), 3, body,
        "MeetReq");
    // If sending gives no command, nothing is stored. If only the database fails to open, the
    // invitation is already out and just the local record is lacking.
    if (!sent || !LoginModel::sharedInstance()->openUserLocalDatabase()) return;
    MeetingModel record = MeetingModel::createModelByAVCmd(*sent);
    // The user's own invitation is stored under their name and as read, so it does not wait for
    // them as a new one.
    record.sendName = MeetingLogin::userName();
    record.isRead = 1;
    record.insert();
    XJDataHelper::updateRecentByMeetCmd(*sent);
}

// Treats each report of leaving alike: the error code, the message and the rejoin flag are
// ignored. The board closes 500 ms after the tip is shown, which leaves time to read it.
bool CreateMeetBoard_iPhone::TBConfKit_OnMeetingLeft_WithErrorCode_WithErrorMsg_WithReJoin(UIViewController*,
                                                                                          std::int64_t,
                                                                                          const std::string&, bool)
{
    setInCall(false);
    presentFailureTips(L("Operation successful"));
    auto weak = std::weak_ptr<CreateMeetBoard_iPhone>(std::static_pointer_cast<CreateMeetBoard_iPhone>(shared_from_this()));
    oskit::MainQueue::performAfter(this, "closeBoard", CLOSE_DELAY_MS, [weak] {
        if (auto board = weak.lock()) board->closeBoard();
    });
    return true;
}

// Moves the chat flag and the status bar flag of the root board together. holdsInCall_ is recorded
// first, even when there is no root board to tell.
void CreateMeetBoard_iPhone::setInCall(bool on)
{
    holdsInCall_ = on;
    const auto root = AppRootBoard::shared();
    if (!root) return;
    root->setIsMultiMediaChat(on);
    root->setIsStatusBarHide(on);
    // Asks for the status bar to be drawn again, now that its hide flag has changed.
    setNeedsStatusBarAppearanceUpdate();
}

void CreateMeetBoard_iPhone::showNoConferenceAndClose()
{
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Prompt"), L("Server does not support"), UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    // From the stack, so that the alert outlives the form it closes.
    UIViewController* presenter = navigationController();
    (presenter ? presenter : this)->presentViewController_animated_completion(alert, true);
    // Comes last: the navigation controller has to be looked up while the board is still on the
    // stack.
    closeBoard();
}

void CreateMeetBoard_iPhone::closeBoard() { MeetingPanel::closeBoard(*this); }

// Topic and participants, in the order of titleArray_.
long CreateMeetBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long) { return 2; }

std::shared_ptr<UITableViewCell> CreateMeetBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                         NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kMeetingCreateCellIdentifier);
    if (cell) {
        // Walks a copy, because removing a subview changes the list being read. A reused cell may
        // still hold the other row's controls, so it is emptied first.
        for (const auto& subview : std::vector(cell->contentView()->subviews())) subview->removeFromSuperview();
    } else {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kMeetingCreateCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < titleArray_.size()) cell->textLabel()->setText(L(titleArray_[row]));
    if (row == 0) {
        cell->contentView()->addSubview(subjectField_);
    } else {
        cell->contentView()->addSubview(partLabel_);
        cell->contentView()->addSubview(userSelectBtn_);
    }
    return cell;
}

// A tap on the participants row does the same as the invite button; the topic row is merely
// deselected.
void CreateMeetBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    if (indexPath.section == 0 && indexPath.row == 1) selectUser();
}
