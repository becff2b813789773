/*
 * Shows the group's members with their roles and lets one role be changed at a time. Roles live in
 * each member's extData, "1" for an administrator, and both server answers write them there
 * through applyRoles before the table is reloaded. A tap leads through askToChangeRole to
 * changeRole, which sends the request and raises waitingForChange_; onSetGroupManagerDone lowers
 * it when the answer for this group comes. No role changes on screen before the server has
 * answered.
 */
#include "ZULPro/view/contants/group/GroupAdminSettingBoard_iPhone.h"

#include <algorithm>
#include <any>
#include <map>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/group/GroupChangeOutcome.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIAlertController.h"

using oskit::L;
using namespace oskit::ui;

namespace {

constexpr std::int64_t kEventDelayMs = 200;

// Looks up one entry in a notification whose object is a map. Null covers three cases: the object
// is no such map, the key is absent, or the value has another type. The pointer leads into the
// notification and is valid only as long as that lives.
template <class Value>
const Value* entryOf(const oskit::Notification& note, const std::string& key)
{
    const auto* values = std::any_cast<std::map<std::string, std::any>>(&note.object);
    if (!values) return nullptr;
    const auto found = values->find(key);
    return found == values->end() ? nullptr : std::any_cast<Value>(&found->second);
}

}  // namespace

std::weak_ptr<GroupAdminSettingBoard_iPhone> GroupAdminSettingBoard_iPhone::weakAdminBoard()
{
    return std::static_pointer_cast<GroupAdminSettingBoard_iPhone>(shared_from_this());
}

void GroupAdminSettingBoard_iPhone::onCreateViews()
{
    GroupMemberListBoard_iPhone::onCreateViews();
    setTitleString(L("Set admin"));
    hideBarButton(true);
    auto weak = weakAdminBoard();
    auto& center = oskit::NotificationCenter::defaultCenter();
    center.addObserver(this, XJActions::ACTION_SET_GROUPMANAGER_DONE(), nullptr, [weak](const oskit::Notification& note) {
        // Handled later from the main queue, so changeRole has returned and set its waiting state
        // even if the notification is posted during the request. The block keeps its own copy of
        // the notification.
        oskit::MainQueue::asyncAfter(kEventDelayMs, [weak, note] {
            if (auto board = weak.lock()) board->onSetGroupManagerDone(note);
        });
    });
    center.addObserver(this, XJActions::ACTION_GET_GROUPMANAGER_DONE(), nullptr, [weak](const oskit::Notification& note) {
        if (auto board = weak.lock()) board->onGetGroupManagerDone(note);
    });
}

void GroupAdminSettingBoard_iPhone::onWillAppear()
{
    GroupMemberListBoard_iPhone::onWillAppear();
    initData();
}

void GroupAdminSettingBoard_iPhone::initData()
{
    if (group_ && group_->type() != XJGroup::TYPE_TALK()) XJIM::getInstance().getGroupManager(group_->ID());
}

void GroupAdminSettingBoard_iPhone::onGetGroupManagerDone(const oskit::Notification& note)
{
    // Answers for other groups arrive here too. A group without an ID matches none, since an empty
    // optional never equals a string.
    if (!group_ || GroupChangeOutcome::textIn(note, "groupID") != group_->ID()) return;
    applyRoles(note, false);
    if (tableView()) tableView()->reloadData();
}

// Writes roles from a full list (onlyNamed false) or from the answer to one change (onlyNamed
// true). Say A is administrator among A, B and C: a full list naming B sets B to "1" and A and C
// to "0", whereas a change naming C with bManager true sets C to "1" and leaves A and B as they
// were.
void GroupAdminSettingBoard_iPhone::applyRoles(const oskit::Notification& note, bool onlyNamed)
{
    const auto* named = entryOf<std::vector<std::string>>(note, "userIDList");
    const auto* manager = entryOf<bool>(note, "bManager");
    // An answer without the flag is read as naming administrators.
    const bool makesAdmin = manager ? *manager : true;
    for (const auto& member : groupMembers()) {
        if (!member) continue;
        const bool listed = named && std::find(named->begin(), named->end(), member->ID().value_or("")) != named->end();
        // The full list of administrators takes the role from everyone it does not name.
        if (listed) member->setExtData(makesAdmin ? "1" : "0");
        else if (!onlyNamed) member->setExtData("0");
    }
}

void GroupAdminSettingBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    // A row that yields no member is only deselected.
    if (const auto member = memberAt(tableView, indexPath)) askToChangeRole(member);
}

void GroupAdminSettingBoard_iPhone::askToChangeRole(const std::shared_ptr<XJUser>& member)
{
    // Kept in the board because the sheet's action carries no member; changeRole takes it from
    // here.
    selectedMember_ = member;
    const bool isAdmin = member->extData() == "1";
    auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(L("Prompt"), std::nullopt,
                                                                                   UIAlertControllerStyle::actionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    auto weak = weakAdminBoard();
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(
        L(isAdmin ? "Cancel admin" : "Set admin"), UIAlertActionStyle::destructive, [weak](UIAlertAction&) {
            if (auto board = weak.lock()) board->changeRole();
        }));
    presentViewController_animated_completion(sheet, true);
}

void GroupAdminSettingBoard_iPhone::changeRole()
{
    // One change at a time, as there is only one memberBeingChanged_ to match with the answer.
    if (!selectedMember_ || !group_ || waitingForChange_) return;
    presentLoadingTips(L("Setting"));
    // The request asks for the opposite of the present role: "1" asks to take it back, anything
    // else to grant it.
    const bool makeAdmin = selectedMember_->extData() != "1";
    const auto result = XJIM::getInstance().setGroupManger_isManager_withUsers(group_->ID(), makeAdmin,
                                                                              {selectedMember_->ID().value_or("")});
    if (result != XJIM::NO_ERR()) {
        presentFailureTips(L("Operation failed"));
        return;
    }
    // Set only once the request was accepted, so a refused one leaves the board free for another
    // try.
    memberBeingChanged_ = selectedMember_;
    waitingForChange_ = true;
}

void GroupAdminSettingBoard_iPhone::onSetGroupManagerDone(const oskit::Notification& note)
{
    if (!waitingForChange_ || !group_) return;
    // An answer about another group must leave the waiting state untouched, as this group's own
    // answer is still due.
    switch (GroupChangeOutcome::of(note, group_->ID().value_or(""))) {
    case GroupChangeOutcome::Kind::otherGroup: return;
    case GroupChangeOutcome::Kind::failed:
        waitingForChange_ = false;
        presentFailureTips(L("Operation failed"));
        return;
    case GroupChangeOutcome::Kind::succeeded: break;
    }
    waitingForChange_ = false;
    // Leaves an active search through the same call its Cancel button makes; the reload below
    // covers only tableView().
    if (searchDisplay() && searchDisplay()->isActive())
        searchDisplay()->searchBarCancelButtonClicked(*searchDisplay()->searchBar());
    applyRoles(note, true);
    // A confirmation need not name the members it answers for: the one asked for takes the role it reports.
    const auto* manager = entryOf<bool>(note, "bManager");
    // Uses the member remembered at sending, not selectedMember_, which a later tap may have
    // replaced.
    if (manager && memberBeingChanged_) memberBeingChanged_->setExtData(*manager ? "1" : "0");
    presentSuccessTips(L("Operation successful"));
    if (tableView()) tableView()->reloadData();
}
