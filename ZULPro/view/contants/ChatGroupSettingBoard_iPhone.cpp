/*
 * Runs the settings table of one group or discussion. Each appearance builds the section titles
 * from the group's type and the signed-in user's role, reads the members from the local database
 * and redraws. The English titles are both the text to localise and the keys by which cells, taps
 * and editors are chosen. Requests to the messaging service return at once with a send result. The
 * server's answer arrives later as a notification, is matched to this group and is handled after a
 * short delay in the foreground. Callbacks hold the board weakly, so one that outlives the screen
 * does nothing.
 */
#include "ZULPro/view/contants/ChatGroupSettingBoard_iPhone.h"

#include <algorithm>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/GroupMsgHideFlagManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/TopChatModel.h"
#include "ZULPro/view/contants/GroupMemberListBoard_iPhone.h"
#include "ZULPro/view/contants/NameCollation.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupAdminSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupDescSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupNameSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupNickNameSettingBoard_iPhone.h"
#include "ZULPro/view/contants/settings/ChatHistoryClearing.h"
#include "ZULPro/view/contants/settings/ChatSettingsLook.h"
#include "ZULPro/view/contants/settings/GroupSettingHeadCell_iPhone.h"
#include "ZULPro/view/contants/settings/RequestTimeout.h"
#include "ZULPro/view/contants/settings/RoamingMessagePage.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UISwitch.h"

using oskit::L;

using namespace oskit::ui;

namespace {

const char* const kChatGroupSettingBoardCell = "mycell";
// Names the pending time-out of a quit or dismiss request. leaveGroup schedules under this name
// and onLeaveResult cancels under it, so both must use the same one.
const char* const kLeaveTimeout = "leaveTimeout";

// The administrator mark is kept as text in the member's extData. Sorting, the user's own role and
// the removal list all read it through this one test, so they can't disagree about who is an
// administrator.
bool isManagerFlag(const XJUser& member) { return oskit::NumberText::boolValue(member.extData().value_or("")); }

// A function-local static is built on first use, so the maker can be installed even while other
// static objects are still being set up. Until one is installed the function is empty, and callers
// test it before calling.
ChatGroupSettingBoard_iPhone::FileSpaceMaker& fileSpaceMaker()
{
    static ChatGroupSettingBoard_iPhone::FileSpaceMaker maker;
    return maker;
}

}  // namespace

void ChatGroupSettingBoard_iPhone::setFileSpaceMaker(FileSpaceMaker maker) { fileSpaceMaker() = std::move(maker); }

// Observers and delayed calls are registered under this board's address. Both are dropped here so
// that no entry keeps the address of a destroyed board.
ChatGroupSettingBoard_iPhone::~ChatGroupSettingBoard_iPhone()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

// Works only once a shared_ptr owns the board, so it can't be called from the constructor or the
// destructor.
std::weak_ptr<ChatGroupSettingBoard_iPhone> ChatGroupSettingBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<ChatGroupSettingBoard_iPhone>(shared_from_this());
}

// Gives an empty string when nobody is signed in or the login has no ID, so callers can compare
// without a null check.
std::string ChatGroupSettingBoard_iPhone::signedInUserID() const
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    return info ? info->userID().value_or("") : "";
}

bool ChatGroupSettingBoard_iPhone::isTalk() const { return group_ && group_->type() == XJGroup::TYPE_TALK(); }

// ---- Views and data --------------------------------------------------------------------------

void ChatGroupSettingBoard_iPhone::onCreateViews()
{
    setTitleString(group_ ? group_->name().value_or("") : "");
    tableView_ = ChatSettingsLook::addTable(*this, UITableViewCellSeparatorStyle::singleLine);

    // The handlers below are stored for as long as they are registered. Capturing a strong pointer
    // would let the board's own registrations keep it alive.
    auto weak = weakSelf();
    handleUISignal(GroupSettingHeadCell_iPhone::staticClassName(), GroupSettingHeadCell_iPhone::SIGNAL_ADD, [weak](UISignal&) {
        if (auto board = weak.lock()) board->handleUISignal_GroupSettingHeadCell_iPhone_SIGNAL_ADD();
    });
    handleUISignal(GroupSettingHeadCell_iPhone::staticClassName(), GroupSettingHeadCell_iPhone::SIGNAL_REMOVE, [weak](UISignal&) {
        if (auto board = weak.lock()) board->handleUISignal_GroupSettingHeadCell_iPhone_SIGNAL_REMOVE();
    });
    using Handler = void (ChatGroupSettingBoard_iPhone::*)(const oskit::Notification&);
    // Pairs each server answer with its member function. A new notification needs a row here and a
    // handler that checks for itself which group the notice is about, because the registration
    // doesn't filter by group.
    const std::pair<std::string, Handler> observed[] = {
        {XJActions::ACTION_GET_GROUPMEMBERS_DONE(), &ChatGroupSettingBoard_iPhone::onGetGroupMembers},
        {XJActions::ACTION_DELETE_GROUP_DONE(), &ChatGroupSettingBoard_iPhone::onDeleteGroup},
        {XJActions::ACTION_EXIT_GROUP_DONE(), &ChatGroupSettingBoard_iPhone::onExitGroup},
        {XJActions::ACTION_SET_GROUPMSGHIDEFLAG_DONE(), &ChatGroupSettingBoard_iPhone::onSetGroupMsgHideFlag},
    };
    for (const auto& [name, handler] : observed) {
        oskit::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [weak, handler](const oskit::Notification& note) {
            if (auto board = weak.lock()) ((*board).*handler)(note);
        });
    }
}

// Runs at every appearance, not just the first, so a name, nickname or member list changed on a
// board opened from here shows on return. The titles and members must be fresh before reloadData
// asks for cells.
void ChatGroupSettingBoard_iPhone::onWillAppear()
{
    initData();
    loadData();
    setTitleString(group_ ? group_->name().value_or("") : "");
    if (tableView_) tableView_->reloadData();
}

// Decides which rows exist. A discussion gets 6 sections, a group 7, and a group owned by the
// signed-in user 8. The member grid must stay first and the quit row last, since the table methods
// find those two by position and the other rows by title.
void ChatGroupSettingBoard_iPhone::initData()
{
    // A discussion has no owner role here, so its creator also gets the quit row and not the
    // dismiss row. The null test comes first because the later terms read the group.
    isSelfOwner_ = group_ && !isTalk() && group_->ownerID().value_or("") == signedInUserID();
    if (isTalk()) {
        titleArray_ = {{""}, {"Discussion name"}, {"View roaming message"}, {"Sticky on Top", "Mute Notifications"},
                       {"Empty local chat history"}, {"Quit this discussion"}};
        return;
    }
    titleArray_ = {{""}, {"Group name", "Group description", "Group nickname"}, {"Group resource"},
                   {"View roaming message"}, {"Sticky on Top", "Mute Notifications"}};
    // Added before the clear and quit rows so that quitting stays the last section.
    if (isSelfOwner_) titleArray_.push_back({"Set admin", "Transfer group"});
    titleArray_.push_back({"Empty local chat history"});
    titleArray_.push_back({isSelfOwner_ ? "Quit and dismiss group" : "Quit this group"});
}

void ChatGroupSettingBoard_iPhone::loadData()
{
    if (!group_) return;
    auto members = XJDataHelper::getUsersByGroupID(group_->ID());
    // sortedMembers and getMemberByUserID dereference every entry without a test, so empty ones
    // have to go before the list is stored.
    members.erase(std::remove(members.begin(), members.end(), nullptr), members.end());
    groupMembers_ = sortedMembers(std::move(members), group_->ownerID().value_or(""));
    // Looks in groupMembers_, so it must follow the assignment above. A signed-in user who isn't
    // in the list counts as no administrator.
    const auto self = getMemberByUserID(signedInUserID());
    isSelfManager_ = self && isManagerFlag(*self);
}

ChatGroupSettingBoard_iPhone::Users ChatGroupSettingBoard_iPhone::sortedMembers(Users members, const std::string& ownerID)
{
    // The owner first, then the administrators, then by name. A group has thousands of members:
    // each one's rank and collation key is made once, not again at every comparison.
    struct Ranked {
        std::shared_ptr<XJUser> member;
        bool owner;
        bool manager;
        std::string nameKey;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(members.size());
    // The rank and the key are read before the pointer is moved into the new entry, since the
    // moved-from one is empty afterwards.
    for (auto& member : members) {
        const bool owner = member->ID().value_or("") == ownerID;
        const bool manager = isManagerFlag(*member);
        std::string key = NameCollation::sortKey(member->name().value_or(""));
        ranked.push_back({std::move(member), owner, manager, std::move(key)});
    }
    // The owner test comes before the administrator test, so an owner without the mark still
    // leads. With owner Zoe, administrator Bob and plain member Amy the result is Zoe, Bob, Amy.
    // Members equal in all three keep the order they came in.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.owner != b.owner) return a.owner;
        if (a.manager != b.manager) return a.manager;
        return a.nameKey < b.nameKey;
    });
    members.clear();
    for (auto& entry : ranked) members.push_back(std::move(entry.member));
    return members;
}

// A linear search that gives null for someone who isn't a member. The group nickname is read from
// the record found here, so it comes from the loaded member list.
std::shared_ptr<XJUser> ChatGroupSettingBoard_iPhone::getMemberByUserID(const std::string& userID) const
{
    for (const auto& member : groupMembers_) {
        if (member->ID().value_or("") == userID) return member;
    }
    return nullptr;
}

// Counts UTF-16 units, not bytes. A text of exactly 10 units comes back whole, while one of 12
// becomes its first 10 plus three dots, 13 in all.
std::string ChatGroupSettingBoard_iPhone::shortDetail(const std::string& text)
{
    if (oskit::Utf16Text::length(text) <= LONGEST_DETAIL) return text;
    return oskit::Utf16Text::prefix(text, LONGEST_DETAIL) + "...";
}

// ---- Table -----------------------------------------------------------------------------------

long ChatGroupSettingBoard_iPhone::numberOfSectionsInTableView(UITableView&) { return static_cast<long>(titleArray_.size()); }

long ChatGroupSettingBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long section)
{
    // A section past the end has no rows, so titleArray_ isn't read out of range.
    return section < static_cast<long>(titleArray_.size()) ? static_cast<long>(titleArray_[section].size()) : 0;
}

CGFloat ChatGroupSettingBoard_iPhone::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    return indexPath.section == 0 ? GroupSettingHeadCell_iPhone::HEIGHT : ChatSettingsLook::ROW_HEIGHT;
}

CGFloat ChatGroupSettingBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long section)
{
    return ChatSettingsLook::headerHeight(section);
}

std::shared_ptr<UIView> ChatGroupSettingBoard_iPhone::tableView_viewForHeaderInSection(UITableView&, long section)
{
    return ChatSettingsLook::header(section);
}

std::shared_ptr<UITableViewCell> ChatGroupSettingBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                             NSIndexPath indexPath)
{
    auto cell = ChatSettingsLook::dequeueCell(tableView, kChatGroupSettingBoardCell, UITableViewCellStyle::value1);
    const double width = UIScreen::mainScreen().bounds().size.width;

    if (indexPath.section == 0) {
        auto grid = std::make_shared<GroupSettingHeadCell_iPhone>(CGRect{0, 0, width, GroupSettingHeadCell_iPhone::HEIGHT});
        // The administrator mark may be set on a member of a discussion too, so the type is tested
        // as well before the grid is told that this user manages the group.
        grid->setIsManager(!isTalk() && (isSelfManager_ || isSelfOwner_));
        grid->setIsTalkType(isTalk());
        grid->setGroupUsers(groupMembers_);
        cell->contentView()->addSubview(grid);
        cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
        return cell;
    }
    const auto& title = titleArray_[indexPath.section][indexPath.row];
    // The last section is the quit or dismiss row, recognised by position because its title
    // differs between owner, member and discussion. It gets a centred red label of its own in
    // place of the standard text.
    if (indexPath.section + 1 == static_cast<long>(titleArray_.size())) {
        auto label = std::make_shared<UILabel>(CGRect{0, 0, width, ChatSettingsLook::ROW_HEIGHT});
        label->setText(L(title));
        label->setTextAlignment(NSTextAlignment::center);
        label->setTextColor(UIColor::redColor());
        label->setFont(UIFont::systemFontOfSize(16));
        cell->contentView()->addSubview(label);
        return cell;
    }
    cell->textLabel()->setText(L(title));
    // Both switch states are read from their stores whenever the cell is made, so reloading the
    // table is enough to bring a switch in line with what is stored.
    if (title == "Sticky on Top") {
        addSwitch(*cell, TOP_SWITCH_TAG, TopChatModel::sharedInstance().isTopChat(group_->ID().value_or("")));
    } else if (title == "Mute Notifications") {
        addSwitch(*cell, MUTE_SWITCH_TAG,
                  GroupMsgHideFlagManager::sharedInstance().isGroupMsgMuteNotification(group_->ID().value_or("")));
    } else {
        addDetail(*cell, title);
    }
    return cell;
}

void ChatGroupSettingBoard_iPhone::addDetail(UITableViewCell& cell, const std::string& title)
{
    std::optional<std::string> detail;
    if (title == "Group name" || title == "Discussion name") {
        detail = group_->name().value_or("");
    } else if (title == "Group description") {
        detail = group_->desc().value_or("");
    } else if (title == "Group nickname") {
        const auto self = getMemberByUserID(signedInUserID());
        detail = self ? self->extData1().value_or("") : "";
    } else {
        // Rows without a detail, such as the roaming messages, leave here and get neither text nor
        // arrow. Leaving also keeps the empty optional from being dereferenced below.
        return;
    }
    const auto& label = cell.detailTextLabel();
    label->setText(shortDetail(*detail));
    // Ten full-width characters and the ellipsis are wider than the half row the detail gets:
    // the shortened text shrinks to show whole rather than being cut a second time.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(DETAIL_MINIMUM_SCALE);
    cell.setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
}

void ChatGroupSettingBoard_iPhone::addSwitch(UITableViewCell& cell, long tag, bool on)
{
    auto toggle = std::make_shared<UISwitch>();
    // The tag is how switchAction tells the two switches apart. Its values 100 and 101 also occur
    // among the sheet tags, which doesn't matter because sheets are answered in a different
    // method.
    toggle->setTag(tag);
    toggle->setOn(on);
    toggle->addTarget_action_forControlEvents(std::static_pointer_cast<ChatGroupSettingBoard_iPhone>(shared_from_this()),
                                              &ChatGroupSettingBoard_iPhone::switchAction, UIControlEventValueChanged);
    cell.setAccessoryView(toggle);
}

// Tests the two fixed positions first, the grid and the last row, then goes by title. A title that
// matches nothing here is handed to openEditor, which ignores those it doesn't know.
void ChatGroupSettingBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    if (!group_ || indexPath.section >= static_cast<long>(titleArray_.size())) return;
    if (indexPath.section == 0) {
        openMemberList(isTalk() ? "Discussion members" : "Group members", false, false, {});
        return;
    }
    const auto& title = titleArray_[indexPath.section][indexPath.row];
    if (indexPath.section + 1 == static_cast<long>(titleArray_.size())) {
        // Follows the same flag that chose the row's title in initData, so the question and the
        // request sent after it fit the text the user tapped.
        if (isSelfOwner_) {
            askWithSheet("Are you sure to dismiss group", DISMISS_SHEET_TAG);
        } else {
            askWithSheet(isTalk() ? "Are you sure to quit the discussion" : "Are you sure to quit the group", QUIT_SHEET_TAG);
        }
    } else if (title == "View roaming message") {
        push(RoamingMessagePage::board("group", group_->ID().value_or(""), group_->name().value_or("")));
    } else if (title == "Set admin") {
        openAdministrators();
    } else if (title == "Transfer group") {
        // Select mode stays off and single select is on, which sets this list apart from both
        // plain viewing and removal.
        openMemberList("Transfer group", false, true, {});
    } else if (title == "Empty local chat history") {
        askWithSheet("When cleared, chat history can not be recovered", CLEAR_SHEET_TAG);
    } else if (title == "Group resource") {
        // Without an installed maker the tap does nothing.
        if (fileSpaceMaker()) push(fileSpaceMaker()(group_));
    } else {
        // The switch rows act through their switches.
        openEditor(title);
    }
}

// Picks the editor by title and gives it the group before it is shown. A title without an editor,
// such as those of the switch rows, leaves the pointer empty and opens nothing.
void ChatGroupSettingBoard_iPhone::openEditor(const std::string& title)
{
    std::shared_ptr<GroupTextEditorBoard> editor;
    if (title == "Group name" || title == "Discussion name") {
        editor = oskit::board::Board::board<GroupNameSettingBoard_iPhone>();
        // Any member may rename a discussion, but a group's name is open to its owner alone.
        // Others still get the screen, with editing turned off.
        editor->setCanEdit(isSelfOwner_ || isTalk());
    } else if (title == "Group description") {
        editor = oskit::board::Board::board<GroupDescSettingBoard_iPhone>();
        editor->setCanEdit(isSelfOwner_);
    } else if (title == "Group nickname") {
        const auto self = getMemberByUserID(signedInUserID());
        // The nickname belongs to the user's member record, so without that record there is
        // nothing to edit.
        if (!self) return;
        auto nickname = oskit::board::Board::board<GroupNickNameSettingBoard_iPhone>();
        nickname->setMember(self);
        nickname->setCanEdit(true);
        editor = nickname;
    }
    if (!editor) return;
    editor->setGroup(group_);
    if (auto* boards = stack()) boards->pushBoard_animated(editor, true);
}

void ChatGroupSettingBoard_iPhone::openAdministrators()
{
    auto admins = oskit::board::Board::board<GroupAdminSettingBoard_iPhone>();
    admins->setGroupMembers(groupMembers_);
    admins->setGroup(group_);
    Users hidden;
    // This row is shown to the owner only, so the user hidden from the administrator screen is the
    // owner. A user missing from the local database adds nothing to the list.
    if (auto self = XJDataHelper::getUserByID(signedInUserID())) hidden.push_back(self);
    admins->setNoShowGroupMembers(std::move(hidden));
    push(admins);
}

void ChatGroupSettingBoard_iPhone::openMemberList(const std::string& title, bool select, bool singleSelect, Users noSelect)
{
    auto list = oskit::board::Board::board<GroupMemberListBoard_iPhone>();
    list->setGroupMembers(groupMembers_);
    list->setGroup(group_);
    list->setIsSelectMode(select);
    list->setIsSingleSelectMode(singleSelect);
    // The members who can't be chosen matter only in select mode. The viewing and hand-over calls
    // pass an empty list, which is dropped here.
    if (select) list->setNoSelectGroupMembers(std::move(noSelect));
    list->setTitle(L(title));
    push(list);
}

// The back item is set on this board before the next one goes on top. A board that is on no stack
// pushes nothing.
void ChatGroupSettingBoard_iPhone::push(const std::shared_ptr<oskit::board::Board>& board)
{
    navigationItem()->setBackBarButtonItem(std::make_shared<UIBarButtonItem>(L("Back"), UIBarButtonItemStyle::plain));
    if (auto* boards = stack()) boards->pushBoard_animated(board, true);
}

// ---- Switches and sheets ---------------------------------------------------------------------

void ChatGroupSettingBoard_iPhone::switchAction(UIControl& control)
{
    const bool on = static_cast<UISwitch&>(control).isOn();
    const std::string groupID = group_ ? group_->ID().value_or("") : "";
    if (groupID.empty()) return;
    if (control.tag() == TOP_SWITCH_TAG) {
        // Pinning is stored straight away and waits for no server answer, unlike muting below.
        TopChatModel::sharedInstance().setUserTopChat_withStatus(groupID, on);
        // A pinned group needs a conversation entry to show at the top.
        if (on) XJDataHelper::createRecentByGroup(*group_);
    } else if (control.tag() == MUTE_SWITCH_TAG) {
        // The mute store turns when the server confirms the change; a change that never goes
        // out puts the switch back at once.
        if (XJIM::getInstance().setGroupMsgHideFlag_hideFlag(groupID, on ? 1 : 0) != XJIM::NO_ERR()) {
            presentFailureTips(L("Operation failed"));
            static_cast<UISwitch&>(control).setOn(!on);
        }
    }
}

// The tag travels through the OK handler to actionSheet_clickedButtonAtIndex, which decides what
// was confirmed. Cancel has no handler, so nothing follows it.
void ChatGroupSettingBoard_iPhone::askWithSheet(const std::string& title, long tag)
{
    auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(L(title), std::nullopt,
                                                                                    UIAlertControllerStyle::actionSheet);
    auto weak = weakSelf();
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel, nullptr));
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::destructive, [weak, tag](UIAlertAction&) {
        if (auto board = weak.lock()) board->actionSheet_clickedButtonAtIndex(tag, 0);
    }));
    presentViewController_animated_completion(sheet, true);
}

void ChatGroupSettingBoard_iPhone::actionSheet_clickedButtonAtIndex(long tag, long buttonIndex)
{
    // Index 0 stands for OK. The group is tested here because leaveGroup reads it without a test
    // of its own.
    if (buttonIndex != 0 || !group_) return;
    if (tag == CLEAR_SHEET_TAG) {
        ChatHistoryClearing::clearGroup(group_->ID());
        presentSuccessTips(L("Operation successful"));
    } else if (tag == DISMISS_SHEET_TAG || tag == QUIT_SHEET_TAG) {
        leaveGroup(tag);
    }
}

// ---- Members ---------------------------------------------------------------------------------

void ChatGroupSettingBoard_iPhone::handleUISignal_GroupSettingHeadCell_iPhone_SIGNAL_ADD()
{
    if (!group_) return;
    // userCount serves as the upper limit, not as the present number. With a limit of 50, a group
    // of 49 opens the picker and one of 50 is refused before anyone is chosen.
    if (static_cast<std::int64_t>(groupMembers_.size()) >= group_->userCount()) {
        presentFailureTips(L("Exceeds the group scale"));
        return;
    }
    auto picker = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
    picker->setIsSelectMode(true);
    auto weak = weakSelf();
    picker->setSureBlock([weak](const std::vector<std::string>& chosen) {
        if (auto board = weak.lock()) board->inviteMembers(chosen);
    });
    if (auto* boards = stack()) boards->pushBoard_animated(picker, true);
}

void ChatGroupSettingBoard_iPhone::inviteMembers(const std::vector<std::string>& chosen)
{
    if (!group_) return;
    // Checked again because the picker can return several people. With a limit of 50 and 48
    // members, two more are let through and three are refused as a whole, with none of them
    // invited.
    if (group_->userCount() < static_cast<std::int64_t>(groupMembers_.size() + chosen.size())) {
        presentFailureTips(L("Exceeds the group scale"));
        return;
    }
    // The members come back through the member list the messaging layer asks for after the reply.
    if (XJIM::getInstance().inviteGroupMembers_withUserList(group_->ID(), chosen) != XJIM::NO_ERR())
        presentFailureTips(L("Operation failed"));
}

void ChatGroupSettingBoard_iPhone::handleUISignal_GroupSettingHeadCell_iPhone_SIGNAL_REMOVE()
{
    if (!group_) return;
    Users noSelect;
    // The signed-in user can't be picked for removal; leaving goes through the quit row instead.
    if (auto self = XJDataHelper::getUserByID(signedInUserID())) noSelect.push_back(self);
    // In a group of this type, someone other than the owner can't pick the owner or an
    // administrator. If administrator A opens the list of owner O, administrators A and B and
    // member C, only C can be picked. A stands in the list twice, once from the database and once
    // from the members. The owner skips this step and may pick administrators.
    if (!isSelfOwner_ && group_->type() == XJGroup::TYPE_PROGROUP()) {
        if (auto owner = XJDataHelper::getUserByID(group_->ownerID())) noSelect.push_back(owner);
        for (const auto& member : groupMembers_) {
            if (isManagerFlag(*member)) noSelect.push_back(member);
        }
    }
    openMemberList("Delete group members", true, false, std::move(noSelect));
}

void ChatGroupSettingBoard_iPhone::onGetGroupMembers(const oskit::Notification& notification)
{
    // The pointer form of any_cast gives null for another type and doesn't throw. A notice without
    // a group ID is taken as meant for this board too; one naming another group is dropped.
    const auto* groupID = std::any_cast<std::string>(&notification.object);
    if (!group_ || (groupID && *groupID != group_->ID().value_or(""))) return;
    auto weak = weakSelf();
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(RESULT_DELAY_MS, [weak] {
        auto board = weak.lock();
        if (!board) return;
        board->loadData();
        if (board->tableView_) board->tableView_->reloadData();
    });
}

void ChatGroupSettingBoard_iPhone::onSetGroupMsgHideFlag(const oskit::Notification& notification)
{
    const auto* groupID = std::any_cast<std::string>(&notification.object);
    // Stricter than the member notice: without a group ID the answer can't be matched to this
    // group, so it is ignored.
    if (!group_ || !groupID || *groupID != group_->ID().value_or("")) return;
    const bool refused = notification.userInfo.isObject() && notification.userInfo.isMember("IMSDK_ERRORCODE");
    auto weak = weakSelf();
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(RESULT_DELAY_MS, [weak, refused] {
        auto board = weak.lock();
        if (!board) return;
        if (refused) board->presentFailureTips(L("Operation failed"));
        // Reloading in both cases redraws the switch from the stored flag, so after a refusal it
        // no longer shows the state the user had asked for.
        if (board->tableView_) board->tableView_->reloadData();
    });
}

// ---- Quitting and dismissing -----------------------------------------------------------------

void ChatGroupSettingBoard_iPhone::leaveGroup(long tag)
{
    // One request at a time: a second confirmation while an answer is awaited sends nothing.
    if (leaveRequest_.isWaiting()) return;
    const auto& groupID = group_->ID();
    auto& im = XJIM::getInstance();
    if ((tag == DISMISS_SHEET_TAG ? im.deleteGroup(groupID) : im.exitGroup(groupID)) != XJIM::NO_ERR()) {
        presentFailureTips(L("Operation failed"));
        return;
    }
    // Begins after the request has gone out. A failed send therefore leaves no request waiting,
    // and the user can try again.
    leaveRequest_.begin(groupID.value_or(""));
    presentLoadingTips(L("Loading..."));
    auto weak = weakSelf();
    oskit::MainQueue::performAfter(this, kLeaveTimeout, RequestTimeout::millis(), [weak] {
        auto board = weak.lock();
        // The answer may have settled the request already, and then a late time-out must not
        // report a failure. Giving up ends the wait, so the guard at the top of leaveGroup lets a
        // new attempt through.
        if (!board || !board->leaveRequest_.isWaiting()) return;
        board->leaveRequest_.giveUp();
        board->presentFailureTips(L("Operation failed"));
    });
}

void ChatGroupSettingBoard_iPhone::onExitGroup(const oskit::Notification& notification) { onLeaveResult(notification.object); }

void ChatGroupSettingBoard_iPhone::onDeleteGroup(const oskit::Notification& notification) { onLeaveResult(notification.object); }

// Quit and dismiss results share this path. The notification's object is copied into the delayed
// call because the notification itself may be gone by the time it runs.
void ChatGroupSettingBoard_iPhone::onLeaveResult(const std::any& object)
{
    auto weak = weakSelf();
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(RESULT_DELAY_MS, [weak, object] {
        auto board = weak.lock();
        if (!board) return;
        const auto answer = board->leaveRequest_.answer(object);
        // Must return before the time-out is cancelled, or news about another group would leave
        // this request waiting without end.
        if (answer == GroupLeaveRequest::Answer::notOurs) return;
        oskit::MainQueue::cancelPerform(board.get(), kLeaveTimeout);
        if (answer == GroupLeaveRequest::Answer::refused) {
            board->presentFailureTips(L("Operation failed"));
            return;
        }
        board->presentSuccessTips(L("Operation successful"));
        // The success tip stays for a second before the screens close. The destructor cancels this
        // call if the board goes first.
        oskit::MainQueue::performAfter(board.get(), "goBack", CLOSE_DELAY_MS, [weak] {
            if (auto closing = weak.lock()) closing->goBack();
        });
    });
}

// Closes from two places below this board. On a stack of home, list, chat and settings, the
// settings are at index 3 and the pop goes to the list at index 1. With fewer than two boards
// underneath there is no such target and nothing is popped.
void ChatGroupSettingBoard_iPhone::goBack()
{
    auto* boards = stack();
    if (!boards) return;
    // The settings and the chat under them go, with any screen opened over them meanwhile.
    const auto all = boards->boards();
    const auto self = std::find_if(all.begin(), all.end(), [this](const auto& board) { return board.get() == this; });
    if (self == all.end() || self - all.begin() < 2) return;
    boards->popToBoard_animated((self - 2)->get(), true);
}
