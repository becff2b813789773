/*
 * Runs one screen in two modes: composing a friend request to a user, or showing a received
 * invitation to agree to or ignore. The mode and the invitation are read while the views are
 * created, so they must be set before that. Sending and answering both go through waitFor, which
 * marks the board busy until a result matched to that request reaches onDone; a failure allows
 * another try, a success closes the board after a delay. The friend group picked in the chooser is
 * shown in the table's third section and goes out with the request.
 */
#include "ZULPro/view/contants/friend/FriendAddBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJFriendInvitation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/friend/FriendGroupSelectBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendGroupTitle.h"
#include "ZULPro/view/contants/friend/FriendInviteUserInfoCell_iPhone.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {

const char* const kFriendAddCellIdentifier = "friendAddcell";
// Marks the views added to a cell's content view, so that the next use of that cell can find and
// remove them.
constexpr long kAddedViewTag = 100;
constexpr double kInviteHeaderHeight = 15;

double screenWidth() { return UIScreen::mainScreen().bounds().size.width; }

}  // namespace

FriendAddBoard_iPhone::~FriendAddBoard_iPhone()
{
    // Observers and delayed calls are registered under the raw pointer to this board, so both have
    // to be dropped before the object goes.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

std::weak_ptr<FriendAddBoard_iPhone> FriendAddBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<FriendAddBoard_iPhone>(shared_from_this());
}

std::int64_t FriendAddBoard_iPhone::invitationStatus() const
{
    // A missing invitation reads as 0, the same value as one still unanswered; answer() therefore
    // checks for the invitation itself before it sends.
    return invitation_ && invitation_->friendInvitation ? invitation_->friendInvitation->status() : 0;
}

void FriendAddBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF2F2F2));
    showNavigationBarAnimated(false);
    setTitleString(L("Add Friend"));
    registNotification();
    const CGRect bounds = view()->bounds();
    tableView_ = UITableView::create(CGRect{0, 0, bounds.size.width, bounds.size.height - 64}, UITableViewStyle::plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    tableView_->setBackgroundColor(UIColor::clearColor());
    tableView_->setRowHeight(ROW_HEIGHT);
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);
    // The footer is chosen here from the mode and the invitation's status at this moment;
    // reloading the table later does not rebuild it.
    tableView_->setTableFooterView(makeFooter());
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);

    if (isDetailMode_) {
        // The table takes just the shape of this array: the outer size gives the sections, each
        // inner size the rows. The visible texts are set in the cell method, so a section added
        // here also needs its branch in the cell, height and tap methods.
        titleArray_ = {{""}, {L("Verification message")}};
        // An answered invitation keeps two sections and so has no row that opens the group
        // chooser.
        if (invitationStatus() == 0) titleArray_.push_back({L("Friend group")});
        const auto& invitation = invitation_ ? invitation_->friendInvitation : nullptr;
        user_ = invitation ? XJDataHelper::getUserByID(invitation->userID()) : nullptr;
        // The lookup can come back empty; a blank user keeps user_ non-null for onWillAppear and
        // the info cell.
        if (!user_) user_ = std::make_shared<XJUser>();
        return;
    }
    showBarButton_title(true, L("Send"));
    // The handler holds the board weakly, so it neither keeps the board alive nor touches it once
    // it has gone.
    auto weak = weakSelf();
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](UISignal&) {
        if (auto board = weak.lock()) board->sendInvitation();
    });
    makeDescField();
    titleArray_ = {{""}, {""}, {L("Friend group")}};
}

void FriendAddBoard_iPhone::makeDescField()
{
    descField_ = std::make_shared<UITextField>(CGRect{10, 0, screenWidth() - 10, ROW_HEIGHT});
    descField_->setMaxLength(MESSAGE_MAX_UNITS);
    descField_->setPlaceholder("");
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // Without login info or a user name, the suggested text is just the localised prefix.
    descField_->setText(L("This is") + (info ? info->userName().value_or("") : ""));
    descField_->setTag(kAddedViewTag);
}

void FriendAddBoard_iPhone::onWillAppear()
{
    // Worked out afresh on each appearance: the department named by the user's own id comes first,
    // then the first one found by listing the user's departments. With neither, the name stays
    // unset and the info cell shows an empty text.
    departmentName_.reset();
    if (user_) {
        auto unit = XJDataHelper::getOrgByID(user_->deptID());
        if (!unit) {
            const auto units = XJDataHelper::getAllOrgsByUserID(user_->ID());
            if (!units.empty()) unit = units.front();
        }
        if (unit) departmentName_ = unit->name();
    }
    tableView_->reloadData();
}

void FriendAddBoard_iPhone::onDeleteViews() { unRegistNotification(); }

void FriendAddBoard_iPhone::registNotification()
{
    // Both actions end in the same onDone, which gets just the success flag and so treats a sent
    // request and an answered invitation alike.
    for (const auto& name : {XJActions::ACTION_FRIEND_INVITEUSER_DONE(), XJActions::ACTION_FRIEND_AGREEORREJECTINVITEUSER_DONE()}) {
        request_.answerLater<FriendAddBoard_iPhone>(
            *this, name, "done", DONE_DELAY_MS,
            [](FriendAddBoard_iPhone& shown, const XJFriendResult& result, const std::any&) { shown.onDone(result.succeeded()); });
    }
}

void FriendAddBoard_iPhone::unRegistNotification() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

// ---- Requests ------------------------------------------------------------------------------

std::string FriendAddBoard_iPhone::chosenGroupID() const
{
    // No choice, or a chosen group without an id, falls back to the default group's id.
    return chosenGroup_ ? chosenGroup_->ID().value_or(FriendGroupTitle::DEFAULT_ID) : FriendGroupTitle::DEFAULT_ID;
}

void FriendAddBoard_iPhone::waitFor(std::int64_t sent, const std::string& action, bool showProgress,
                                    FriendRequestInFlight::Matcher matcher)
{
    // On an immediate error there is no result to wait for; returning before busy_ is set leaves
    // the buttons usable for another try.
    if (sent != XJIM::NO_ERR()) {
        presentFailureTips(L("Operation failed"));
        return;
    }
    if (showProgress) presentLoadingTips(L("Operating..."));
    request_.begin(action, std::move(matcher));
    // The flag is what stops a second request from either method; disabling the bar button alone
    // would not hold back the footer's buttons.
    busy_ = true;
    enableSend(false);
}

void FriendAddBoard_iPhone::enableSend(bool on)
{
    // The board puts up a bar button just in sending mode, so there may be none to switch.
    if (const auto send = navigationItem()->rightBarButtonItem()) send->setEnabled(on);
}

void FriendAddBoard_iPhone::sendInvitation()
{
    if (isDetailMode_ || !user_ || busy_) return;
    const auto sent = XJIM::getInstance().friendInviteUser_toGroup_andDesc(user_, chosenGroupID(),
                                                                          descField_ ? descField_->text() : "");
    // The progress tip appears just when a group was picked. The matcher keeps its own copy of the
    // user's id and accepts a result only if it names that user, so the result for somebody else's
    // invitation is not taken for this one.
    waitFor(sent, XJActions::ACTION_FRIEND_INVITEUSER_DONE(), chosenGroup_ != nullptr,
            [userID = user_->ID()](const XJFriendResult& result, const std::any&) { return result.namesUser(userID); });
}

void FriendAddBoard_iPhone::answer(bool agree)
{
    if (!isDetailMode_ || !invitation_ || !invitation_->friendInvitation || busy_) return;
    const auto& invitation = invitation_->friendInvitation;
    // Ignoring sends an empty group id, since there is no new friend to file; agreeing sends the
    // picked or default group. The reason is empty either way.
    const auto sent = XJIM::getInstance().friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(
        invitation, agree ? chosenGroupID() : "", "", agree);
    // Ignoring shows the progress tip regardless, agreeing just with a picked group. The result is
    // matched by the invitation's id, not by the user.
    waitFor(sent, XJActions::ACTION_FRIEND_AGREEORREJECTINVITEUSER_DONE(), !agree || chosenGroup_ != nullptr,
            [inviteID = invitation->ID().value_or("")](const XJFriendResult& result, const std::any&) {
                return result.text(XJFriendResult::INVITEID) == inviteID;
            });
}

void FriendAddBoard_iPhone::agreeClick() { answer(true); }

void FriendAddBoard_iPhone::ignoreClick() { answer(false); }

void FriendAddBoard_iPhone::onDone(bool succeeded)
{
    // Takes down the progress tip, if waitFor put one up, before the outcome is shown.
    dismissTips();
    if (!succeeded) {
        presentFailureTips(L("Operation failed"));
        busy_ = false;
        enableSend(true);
        return;
    }
    // Done: nothing more is sent from this screen while it closes.
    presentSuccessTips(L("Operation successful"));
    auto weak = weakSelf();
    // Scheduled under this board's pointer, which is how the destructor can cancel it.
    oskit::MainQueue::performAfter(this, "goBack", CLOSE_DELAY_MS, [weak] {
        if (auto board = weak.lock()) board->goBack();
    });
}

void FriendAddBoard_iPhone::goBack()
{
    // The close comes a second after the answer: a screen opened over this one meanwhile stays.
    auto* boards = stack();
    if (!boards || boards->topBoard() != this) return;
    auto keep = shared_from_this();  // the stack lets go of the board as it pops it
    boards->popBoardAnimated(true);
}

void FriendAddBoard_iPhone::openGroupChooser()
{
    auto chooser = Board::board<FriendGroupSelectBoard_iPhone>();
    chooser->setUser(user_);
    chooser->setGroupID(chosenGroupID());
    chooser->setIsSelectMode(true);
    auto weak = weakSelf();
    // A pick is only stored here: the reload shows its name, and the next request reads its id
    // through chosenGroupID(). A null group leaves the earlier choice in place.
    chooser->setSelectActionBlock([weak](const std::shared_ptr<XJGroup>& group) {
        auto board = weak.lock();
        if (!board || !group) return;
        board->chosenGroup_ = group;
        board->tableView_->reloadData();
    });
    if (auto* boards = stack()) boards->pushBoard_animated(chooser, true);
}

// ---- Footer --------------------------------------------------------------------------------

std::shared_ptr<UIButton> FriendAddBoard_iPhone::footerButton(const std::string& title, double top, bool primary,
                                                              std::function<void()> action)
{
    auto button = UIButton::buttonWithType(UIButtonType::custom);
    button->setFrame({10, top, screenWidth() - 20, 40});
    button->setTitle_forState(title, UIControlStateNormal);
    button->setTitleColor_forState(primary ? UIColor::whiteColor() : UIColor::blackColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(16));
    button->setBackgroundColor(primary ? AppLook::blueColor() : UIColor::lightGrayColor());
    button->layer().cornerRadius = 3;
    // The button keeps the action, so callers capture the board weakly; a strong capture would
    // close a cycle from the board through its table and footer back to itself.
    button->addTarget_action_forControlEvents([action = std::move(action)](UIControl&) { action(); },
                                              UIControlEventTouchUpInside);
    return button;
}

std::shared_ptr<UIView> FriendAddBoard_iPhone::makeFooter()
{
    // In sending mode the action sits in the navigation bar, so the footer is an empty view.
    if (!isDetailMode_) return std::make_shared<UIView>();
    auto footer = std::make_shared<UIView>(CGRect{0, 0, screenWidth(), FOOTER_HEIGHT});
    const auto status = invitationStatus();
    if (status == 0) {
        auto weak = weakSelf();
        footer->addSubview(footerButton(L("Agree"), 20, true, [weak] {
            if (auto board = weak.lock()) board->agreeClick();
        }));
        footer->addSubview(footerButton(L("Ignore"), 80, false, [weak] {
            if (auto board = weak.lock()) board->ignoreClick();
        }));
        return footer;
    }
    // A status other than 0 gets a label instead of the buttons. Values 1 and 2 have a text; with
    // another value the label stays blank.
    auto outcome = std::make_shared<UILabel>(CGRect{10, 20, screenWidth() - 20, 40});
    outcome->setTextAlignment(NSTextAlignment::center);
    outcome->setTextColor(UIColor::lightGrayColor());
    if (status == 1) outcome->setText(L("The request has been accppted"));
    if (status == 2) outcome->setText(L("The request has been rejected"));
    footer->addSubview(outcome);
    return footer;
}

// ---- Table ---------------------------------------------------------------------------------

std::string FriendAddBoard_iPhone::verificationText() const
{
    const auto& invitation = invitation_ ? invitation_->friendInvitation : nullptr;
    // The conditional yields a temporary optional; binding it to a const reference keeps it alive
    // to the end of the method. An absent description reads "None", while one that is present but
    // empty leaves nothing after the colon.
    const auto& desc = invitation ? invitation->desc() : std::nullopt;
    return L("Verification message") + ":" + (desc ? *desc : L("None"));
}

long FriendAddBoard_iPhone::numberOfSectionsInTableView(UITableView&) { return static_cast<long>(titleArray_.size()); }

long FriendAddBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long section)
{
    // at() throws for a section outside titleArray_ rather than reading past its end.
    return static_cast<long>(titleArray_.at(static_cast<std::size_t>(section)).size());
}

CGFloat FriendAddBoard_iPhone::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    if (indexPath.section == 0) return FriendInviteUserInfoCell_iPhone::HEIGHT;
    if (indexPath.section == 1 && isDetailMode_) {
        // Measures the same string the cell displays, with practically unlimited height; changing
        // the text in one place alone would clip the row or leave a gap. A text measured 100 high
        // asks for a row of 110, and ROW_HEIGHT is the minimum.
        const auto size = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
            verificationText(), UIFont::systemFontOfSize(17), {screenWidth() - 10, 1e9});
        return std::max(ROW_HEIGHT, size.height + 10);
    }
    return ROW_HEIGHT;
}

CGFloat FriendAddBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long section)
{
    return section == 0 ? 0 : kInviteHeaderHeight;
}

std::shared_ptr<UIView> FriendAddBoard_iPhone::tableView_viewForHeaderInSection(UITableView&, long section)
{
    // Goes with the zero height given for this section's header.
    if (section == 0) return nullptr;
    auto header = std::make_shared<UIView>(CGRect{0, 0, screenWidth(), kInviteHeaderHeight});
    header->setBackgroundColor(UIColor::colorWithRGBHex(SettingsBoardLook::backgroundColour));
    return header;
}

std::shared_ptr<UITableViewCell> FriendAddBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                      NSIndexPath indexPath)
{
    // One identifier serves every section, so a reused cell may still carry another section's
    // content. The tagged views, texts, line count and accessory are therefore reset before the
    // branches below fill the cell.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kFriendAddCellIdentifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::value1, kFriendAddCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
    }
    while (auto added = cell->contentView()->viewWithTag(kAddedViewTag)) added->removeFromSuperview();
    auto detail = cell->detailTextLabel();
    detail->setText("");
    detail->setFont(UIFont::systemFontOfSize(14));
    detail->setTextColor(UIColor::grayColor());
    cell->setAccessoryType(UITableViewCellAccessoryType::none);
    cell->textLabel()->setText("");
    cell->textLabel()->setNumberOfLines(1);

    if (indexPath.section == 0) {
        auto person = oskit::board::BoardCell::cell<FriendInviteUserInfoCell_iPhone>(
            CGRect{0, 0, screenWidth(), FriendInviteUserInfoCell_iPhone::HEIGHT});
        person->setTag(kAddedViewTag);
        person->setData(user_);
        person->dept()->setText(departmentName_.value_or(""));
        cell->contentView()->addSubview(person);
    } else if (indexPath.section == 1 && !isDetailMode_) {
        // The board owns this one field and attaches it again on each reload, so what the user has
        // typed survives when a cell drops it.
        if (descField_) cell->contentView()->addSubview(descField_);
    } else if (indexPath.section == 1) {
        cell->textLabel()->setNumberOfLines(0);
        cell->textLabel()->setText(verificationText());
    } else {
        cell->textLabel()->setText(L("Friend group"));
        // A picked default group is shown by its localised title rather than its stored name, so
        // it looks the same as no choice at all.
        const bool named = chosenGroup_ && !FriendGroupTitle::isDefault(chosenGroup_->ID());
        detail->setText(named ? chosenGroup_->name().value_or("") : L("Default friend group"));
        detail->setExpectsTruncation(true);
        cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
    }
    return cell;
}

void FriendAddBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    // Section 2 is the friend group row in both modes, and it is there only when sending or while
    // the invitation is unanswered.
    if (indexPath.section == 2) openGroupChooser();
}
