#include "ZULPro/app/MeetingCreationRoad.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/app/AppWait.h"
#include "ZULPro/app/ConferenceScreen.h"
#include "ZULPro/app/DeviceOrientation.h"
#include "ZULPro/view/Meeting/CreateMeetBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "ZULPro/view/contants/BreadCrumbView.h"
#include "ZULPro/view/contants/DepartCell_iPhone.h"
#include "ZULPro/view/contants/DepartModel.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "ZULPro/view/web/WebErrorPage.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UITabBarController.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIWindow.h"
#include "oskit/web/WKWebView.h"

// Named after the file: the app's sources are compiled together in batches.
namespace meeting_creation_road {

using oskit::ui::UITestDriver;

// The Apps tab, whose page lists the company's applications.
constexpr std::size_t appsTab = 2;
const char* const appsPageAddress = "/index.php/Addin/index/index";
// How long a click on the page's application link may take to bring the meeting list (real time).
constexpr std::chrono::seconds clickAgainAfter{3};

bool await(const std::function<bool()>& done, MeetingCreationRoad::Bound bound)
{
    return AppWait::until(done, bound);
}

oskit::board::BoardStack* appsStack()
{
    auto* root = AppBoard_iPhone::sharedInstance().get();
    if (!root || root->viewControllers().size() <= appsTab) return nullptr;
    return dynamic_cast<oskit::board::BoardStack*>(root->viewControllers()[appsTab].get());
}

// The board on top of the stack when it is of the type and stands still.
template <class BoardType>
BoardType* standingOnTop(oskit::board::BoardStack& stack)
{
    return stack.isTransitioning() ? nullptr : dynamic_cast<BoardType*>(stack.topBoard());
}

// The screen laid out as it is shown, before a finger looks for something on it.
void layOutShownScreen()
{
    if (auto* window = oskit::ui::UIApplication::sharedApplication().keyWindow()) window->layoutIfNeeded();
}

bool tapShown(oskit::ui::UIView& view)
{
    layOutShownScreen();
    return UITestDriver::tap(view);
}

bool tapShownText(const std::string& text)
{
    layOutShownScreen();
    return UITestDriver::tapText(text);
}

// The company's Apps page, loaded and drawn.
WebBoard_iPhone* shownAppsPage(oskit::board::BoardStack& apps)
{
    auto* page = standingOnTop<WebBoard_iPhone>(apps);
    const auto& view = page ? page->webView() : nullptr;
    const bool shown = view && page->isLoad() && !view->isLoading() &&
                       view->URL().find(appsPageAddress) != std::string::npos && view->snapshot() != nullptr;
    return shown ? page : nullptr;
}

// The departments from below the root down to the one that lists the user, as the picker walks them.
bool findUnitPath(DepartModel& node, const std::string& userID, std::vector<DepartModel*>& path)
{
    const auto& users = node.childUserList();
    if (std::any_of(users.begin(), users.end(), [&](const auto& user) { return user && user->ID() == userID; }))
        return true;
    for (const auto& child : node.childOrgList()) {
        path.push_back(child.get());
        if (findUnitPath(*child, userID, path)) return true;
        path.pop_back();
    }
    return false;
}

// The picker's row of the department, or of the user, among the rows its table shows.
template <class Row>
Row* shownRow(XJOrganizationsBoard_iPhone& picker, const std::function<bool(Row&)>& matches)
{
    for (const auto& cell : picker.tableView()->visibleCells()) {
        auto* row = dynamic_cast<Row*>(cell->contentView()->viewWithTag(XJOrganizationsBoard_iPhone::CELL_TAG).get());
        if (row && matches(*row)) return row;
    }
    return nullptr;
}

// The error page stands where the Apps page could not be loaded (a slow server, a machine under
// load): the user taps its "Try again", once for each time it is shown.
void tryAgainOnErrorPage(oskit::board::BoardStack& apps, std::string& triedOn)
{
    auto* page = standingOnTop<WebBoard_iPhone>(apps);
    const auto& view = page ? page->webView() : nullptr;
    if (!view || view->isLoading()) {
        triedOn.clear();
        return;
    }
    const std::string& shown = view->URL();
    if (shown != WebErrorPage::address(false) && shown != WebErrorPage::address(true)) return;
    if (!triedOn.empty()) return;
    triedOn = shown;
    view->evaluateJavaScript("document.getElementById('again').click()");
}

}  // namespace meeting_creation_road

using namespace meeting_creation_road;

bool MeetingCreationRoad::fail(const std::string& step)
{
    failedStep_ = step;
    return false;
}

bool MeetingCreationRoad::create(const std::string& topic, const std::vector<std::string>& inviteeIDs, Bound bound)
{
    failedStep_.clear();
    topic_ = topic;
    oskit::board::BoardStack* apps = appsStack();
    if (!apps) return fail("the Apps tab");
    if (!openMeetingList(*apps, bound)) return false;
    CreateMeetBoard_iPhone* form = openForm(*apps, bound);
    if (!form) return false;
    if (!tapShown(*form->subjectField()) || !UITestDriver::typeText(topic) || form->subjectField()->text() != topic)
        return fail("the meeting's topic");
    if (!chooseInvitees(*apps, inviteeIDs, bound)) return false;
    return tapCreate(*apps, *form, bound);
}

bool MeetingCreationRoad::openMeetingList(oskit::board::BoardStack& apps, Bound bound)
{
    auto* root = AppBoard_iPhone::sharedInstance().get();
    std::string triedOn;
    const bool shown = await([&] {
        // A tap the app ignores (a transition still under way) is tapped again.
        if (root->selectedIndex() != appsTab) {
            UITestDriver::tapTabBarItem(*root->tabBar(), appsTab);
            return false;
        }
        if (shownAppsPage(apps)) return true;
        tryAgainOnErrorPage(apps, triedOn);
        return false;
    }, bound);
    if (!shown) return fail("the Apps page");
    // The application's link calls the app through the page's bridge. A click that brought nothing
    // (the page's script not ready yet on a loaded machine) is made again after a while, as a user
    // taps again.
    auto clicked = std::chrono::steady_clock::time_point();
    const bool listed = await([&] {
        if (standingOnTop<MeetingListBoard_iPhone>(apps)) return true;
        WebBoard_iPhone* page = shownAppsPage(apps);
        if (page && std::chrono::steady_clock::now() - clicked >= clickAgainAfter) {
            page->webView()->evaluateJavaScript("document.querySelector('#meeting').click()");
            clicked = std::chrono::steady_clock::now();
        }
        return false;
    }, bound);
    return listed || fail("the meeting list");
}

CreateMeetBoard_iPhone* MeetingCreationRoad::openForm(oskit::board::BoardStack& apps, Bound bound)
{
    CreateMeetBoard_iPhone* form = nullptr;
    if (!tapShownText(oskit::L("Create")) ||
        !await([&] { return (form = standingOnTop<CreateMeetBoard_iPhone>(apps)) != nullptr; }, bound)) {
        fail("the meeting form");
        return nullptr;
    }
    return form;
}

bool MeetingCreationRoad::chooseInvitees(oskit::board::BoardStack& apps, const std::vector<std::string>& inviteeIDs,
                                         Bound bound)
{
    XJOrganizationsBoard_iPhone* picker = nullptr;
    if (!tapShownText(oskit::L("Invite")) || !await([&] {
            picker = standingOnTop<XJOrganizationsBoard_iPhone>(apps);
            return picker && picker->isSelectMode() && !picker->menuList().empty();
        }, bound)) {
        return fail("the contact picker");
    }
    for (const std::string& userID : inviteeIDs) {
        if (!tickInvitee(*picker, userID)) return fail("the invitee " + userID + " in the contact picker");
    }
    const std::string confirm = oskit::L("OK") + "(" + std::to_string(inviteeIDs.size()) + ")";
    const bool chosen = tapShownText(confirm) && await([&] {
        auto* shown = standingOnTop<CreateMeetBoard_iPhone>(apps);
        return shown && shown->selectUserArray().size() == inviteeIDs.size();
    }, bound);
    return chosen || fail("the meeting's participants");
}

bool MeetingCreationRoad::tickInvitee(XJOrganizationsBoard_iPhone& picker, const std::string& userID)
{
    // Back to the top of the organisation along the bread-crumb bar, then down to the user's department.
    if (picker.menuList().size() > 1) {
        const auto top = picker.breadMenu()->itemButton(0);
        if (!top || !tapShown(*top) || picker.menuList().size() != 1) return false;
    }
    std::vector<DepartModel*> path;
    if (!findUnitPath(*picker.menuList().front(), userID, path)) return false;
    for (DepartModel* unit : path) {
        const std::string name = unit->organize() ? unit->organize()->name().value_or("") : "";
        layOutShownScreen();
        auto* row = shownRow<DepartCell_iPhone>(picker, [&](DepartCell_iPhone& cell) { return cell.name()->text() == name; });
        if (!row || !tapShown(*row) || picker.departModel() != unit) return false;
    }
    layOutShownScreen();
    auto* row = shownRow<FriendCell_iPhone>(picker, [&](FriendCell_iPhone& cell) {
        return cell.user() && cell.user()->ID() == userID;
    });
    if (!row || !tapShown(*row->choose())) return false;
    const auto& chosen = picker.selectedUserList();
    return std::find(chosen.begin(), chosen.end(), userID) != chosen.end();
}

bool MeetingCreationRoad::tapCreate(oskit::board::BoardStack& apps, CreateMeetBoard_iPhone& form, Bound bound)
{
    storedBefore_.clear();
    for (const auto& record : MeetingModel::storedInvitations("MeetReq")) storedBefore_.insert(record->guid);
    // The conference screen is landscape only: the phone is turned before it comes.
    turnToLandscape();
    if (standingOnTop<CreateMeetBoard_iPhone>(apps) != &form || !tapShown(*form.createButton()))
        return fail("the form's create button");
    if (!ConferenceScreen::awaitShown(bound)) return fail("the conference screen");
    return true;
}

std::shared_ptr<MeetingModel> MeetingCreationRoad::awaitStoredMeeting(Bound bound)
{
    std::shared_ptr<MeetingModel> stored;
    await([&] {
        for (const auto& record : MeetingModel::storedInvitations("MeetReq")) {
            if (record->subject == topic_ && !storedBefore_.contains(record->guid)) stored = record;
        }
        return stored != nullptr;
    }, bound);
    return stored;
}
