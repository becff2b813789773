#include "ZULPro/app/ScreenTour.h"

#include <cstdio>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/app/AppDelegate.h"
#include "ZULPro/app/LoginScreen.h"
#include "ZULPro/app/UpdateCheck.h"
#include "ZULPro/view/Collection/CollectListController.h"
#include "ZULPro/view/SandBox/MyFileBoard_iPhone.h"
#include "ZULPro/view/contants/ChatGroupSettingBoard_iPhone.h"
#include "ZULPro/view/contants/ContantsBoard_iPhone.h"
#include "ZULPro/view/contants/DepartModel.h"
#include "ZULPro/view/contants/GroupBoard_iPhone.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendBoard_iPhone.h"
#include "ZULPro/view/contants/groupfiles/GroupResourceBoard_iPhone.h"
#include "ZULPro/view/me/AboutBoard_iPhone.h"
#include "ZULPro/view/me/MyMainBoard_iPhone.h"
#include "ZULPro/view/me/SystemSettingBoard_iPhone.h"
#include "ZULPro/view/me/UpdateLogBoard_iPhone.h"
#include "ZULPro/view/message/attach/FileTypeViewController.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UITabBarItem.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIWindow.h"
#include "oskit/web/WKWebView.h"
#include "servers/LoopbackCompany.h"

namespace {

using oskit::ui::UITestDriver;

// Each step on a loaded machine: a sign-in with its sync, or one screen's transition.
constexpr std::chrono::seconds kStepBound{60};
// What the platform's transitions take, so that a screen is written once it stands still.
constexpr std::chrono::milliseconds kSettleTime{600};
// Longer than the update check's request may take (its time-out) and its alert's delay: the check
// has always ended by then.
constexpr std::chrono::seconds kUpdateCheckBound{75};

AppBoard_iPhone& root()
{
    return *AppBoard_iPhone::sharedInstance();
}

oskit::board::BoardStack* selectedStack()
{
    return dynamic_cast<oskit::board::BoardStack*>(root().selectedViewController());
}

// The Apps tab's page, once it has loaded the address holding the text and drawn it.
bool appsPageShows(const std::string& text)
{
    auto* stack = dynamic_cast<oskit::board::BoardStack*>(root().viewControllers()[2].get());
    auto* page = stack ? dynamic_cast<WebBoard_iPhone*>(stack->topBoard()) : nullptr;
    return page && page->isLoad() && page->webView() && !page->webView()->isLoading() &&
           page->webView()->URL().find(text) != std::string::npos && page->webView()->snapshot() != nullptr;
}

oskit::ui::UIAlertController* shownAlert()
{
    auto* window = oskit::ui::UIApplication::sharedApplication().keyWindow();
    return window ? dynamic_cast<oskit::ui::UIAlertController*>(window->topmostViewController()) : nullptr;
}

template <class BoardType>
bool onTop()
{
    auto* stack = selectedStack();
    return stack != nullptr && dynamic_cast<BoardType*>(stack->topBoard()) != nullptr && !stack->isTransitioning();
}

}  // namespace

ScreenTour::ScreenTour(std::filesystem::path folder, CompanyDirectory company, std::string password)
    : screens_(std::move(folder)), company_(std::move(company)), password_(std::move(password))
{
}

bool ScreenTour::await(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    return oskit::MainQueue::runLoop().runUntil(done, bound);
}

bool ScreenTour::step(const std::string& name, const std::function<bool()>& reached)
{
    if (!await(reached, kStepBound)) {
        std::printf("%s: not reached\n", name.c_str());
        return false;
    }
    await([] { return false; }, kSettleTime);
    const std::size_t before = screens_.written().size();
    screens_.capture(name);
    if (screens_.written().size() == before) {
        std::printf("%s: the screen could not be written\n", name.c_str());
        return false;
    }
    std::printf("%s: %s\n", name.c_str(), screens_.written().back().string().c_str());
    // A label whose text is cut, runs outside its frame or lies under a picture or view is
    // reported; the tour goes on.
    const auto misfits = oskit::ui::LabelFitCheck::misfitsOnScreen();
    if (!misfits.empty()) {
        std::printf("%s: labels that do not fit:\n%s", name.c_str(), oskit::ui::LabelFitCheck::describe(misfits).c_str());
        ++stepsWithMisfits_;
    }
    return true;
}

int ScreenTour::run()
{
    LoopbackCompany company(company_);
    std::string error;
    if (!company.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("loopback company: messaging %s:%u; screens go to %s\n", company.host().c_str(), company.port(),
                screens_.folder().string().c_str());
    // As the network settings screen saves them.
    auto defaults = oskit::UserDefaults::standard();
    defaults->setString("zuldomain", company.directory().domain);
    defaults->setString("zulserver_ip", company.host());
    defaults->setString("zulserver_port", std::to_string(company.port()));
    defaults->synchronize();
    // Left while the first account was away, so its badge has something to count.
    const auto& users = company.directory().users;
    company.messaging().postMessage(users[1].id, users[0].id, "Welcome back, " + users[0].name);

    AppDelegate::launch();
    const bool toured = putOffUpdateOffer() && signIn(company) && openChat() && openTabs() && openSettings() &&
                        openContacts() && openFavouritesAndFiles() && openWebPage() && logOut();
    XJIM::getInstance().exit();
    AppBoard_iPhone::reset();
    AppDelegate::reset();
    oskit::ui::UIApplication::sharedApplication().reset();
    std::printf("%zu screens written; %s\n", screens_.written().size(), toured ? "every step passed" : "stopped");
    if (stepsWithMisfits_ > 0) std::printf("%d screens with labels that do not fit\n", stepsWithMisfits_);
    return toured && stepsWithMisfits_ == 0 ? 0 : 1;
}

bool ScreenTour::putOffUpdateOffer()
{
    // Ended before the first screen, so that no offer comes in the middle of the tour.
    const auto& check = AppDelegate::current()->updateCheck();
    if (!check) return true;
    if (!await([&check] { return check->hasEnded(); }, kUpdateCheckBound)) {
        std::printf("update check: not ended\n");
        return false;
    }
    if (shownAlert() == nullptr) return true;
    return step("update-offer", [] { return shownAlert() != nullptr; }) &&
           UITestDriver::tapText(oskit::Localization::localizedString("Cancel")) &&
           await([] { return shownAlert() == nullptr; }, kStepBound);
}

bool ScreenTour::signIn(LoopbackCompany& company)
{
    if (!step("login-board", [] { return LoginScreen::shown() != nullptr; })) return false;
    const std::string account = company.directory().users[0].account;
    if (!LoginScreen::typeAccount(*LoginScreen::shown(), account, password_)) return false;
    if (!step("login-typed", [] { return true; })) return false;
    oskit::NotificationRecorder synced(XJActions::ACITON_GET_ENTIRE_ORG_DONE());
    if (!UITestDriver::tapText("Login")) return false;
    return step("message-tab", [&] {
        const auto& badge = root().viewControllers().front()->tabBarItem()->badgeValue();
        return !root().presentedViewController() && synced.count(XJActions::ACITON_GET_ENTIRE_ORG_DONE()) > 0 &&
               badge.has_value();
    });
}

bool ScreenTour::openChat()
{
    // The conversation of the message left while away, then back to the list.
    const auto& sender = company_.users[1];
    auto* list = selectedStack();
    if (!UITestDriver::tapText("Welcome back, " + company_.users[0].name)) return false;
    if (!step("chat", [&] {
            auto* chat = dynamic_cast<ChatDetailBoard_iPhone*>(list->topBoard());
            return chat != nullptr && !list->isTransitioning() && chat->conversation()->ID() == sender.id &&
                   !chat->allMessagesFrame().empty();
        })) {
        return false;
    }
    return backToFirstBoard(*list);
}

bool ScreenTour::openTabs()
{
    const char* const names[] = {"message", "contacts", "apps", "me"};
    for (std::size_t tab = 1; tab < std::size(names); ++tab) {
        if (!UITestDriver::tapTabBarItem(*root().tabBar(), tab)) return false;
        const bool apps = tab == 2;
        if (!step(std::string(names[tab]) + "-tab", [tab, apps] {
                return root().selectedIndex() == tab && (!apps || appsPageShows("/index.php/Addin/index/index"));
            })) {
            return false;
        }
    }
    return true;
}

bool ScreenTour::openSettings()
{
    return UITestDriver::tapText("Settings") && step("settings", onTop<SystemSettingBoard_iPhone>) &&
           UITestDriver::tapText("About") && step("about", onTop<AboutBoard_iPhone>) &&
           UITestDriver::tapText("Current version") && step("update-log", onTop<UpdateLogBoard_iPhone>);
}

bool ScreenTour::openContacts()
{
    // The tab bar shows again once the Me tab is back at its first board.
    if (!backToFirstBoard(*selectedStack())) return false;
    if (!UITestDriver::tapTabBarItem(*root().tabBar(), 1) ||
        !step("contacts-again", [] { return root().selectedIndex() == 1 && onTop<ContantsBoard_iPhone>(); })) {
        return false;
    }
    if (!openColleague() || !openGroup() || !openFriends()) return false;
    // Back to the Me tab's settings, where the account logs out.
    return UITestDriver::tapTabBarItem(*root().tabBar(), 3) && await([] { return onTop<MyMainBoard_iPhone>(); }, kStepBound) &&
           UITestDriver::tapText("Settings") && await(onTop<SystemSettingBoard_iPhone>, kStepBound);
}

bool ScreenTour::openColleague()
{
    // The organisation down to the first account's department, then a colleague's profile.
    const auto* department = company_.unitById(company_.users[0].unit);
    const auto& colleague = company_.users[1];
    if (department == nullptr) return false;
    if (!UITestDriver::tapText("All Contacts") || !step("organisation", onTop<XJOrganizationsBoard_iPhone>)) return false;
    if (!UITestDriver::tapText(department->name) || !step("department", [&] {
            auto* browser = dynamic_cast<XJOrganizationsBoard_iPhone*>(selectedStack()->topBoard());
            return browser != nullptr && browser->departModel()->unitID() == department->id;
        })) {
        return false;
    }
    return UITestDriver::tapText(colleague.name) && step("profile", onTop<UserDetailBoard_iPhone>) &&
           backToFirstBoard(*selectedStack());
}

bool ScreenTour::openGroup()
{
    // The company's group from the groups list, its chat, its settings and its file space.
    if (company_.groups.empty()) return false;
    auto* stack = selectedStack();
    if (!UITestDriver::tapText("Groups") || !step("groups", onTop<GroupBoard_iPhone>)) return false;
    if (!UITestDriver::tapText(company_.groups.front().name) || !step("group-chat", onTop<ChatDetailBoard_iPhone>)) {
        return false;
    }
    dynamic_cast<ChatDetailBoard_iPhone*>(stack->topBoard())->rightTouched();
    if (!step("group-settings", onTop<ChatGroupSettingBoard_iPhone>)) return false;
    return UITestDriver::tapText("Group resource") && step("group-files", onTop<GroupResourceBoard_iPhone>) &&
           backToFirstBoard(*stack);
}

bool ScreenTour::openFriends()
{
    return UITestDriver::tapText("My Friends") && step("friends", onTop<FriendBoard_iPhone>) &&
           backToFirstBoard(*selectedStack());
}

bool ScreenTour::openFavouritesAndFiles()
{
    // From the Me tab: the favourites once the server listed them, then the files the chats hold;
    // back to the settings, where the account logs out. These screens are plain controllers: the
    // way back waits for the Me tab's own board on top.
    auto* stack = selectedStack();
    const auto backToMe = [this, stack] {
        stack->popToFirstBoardAnimated(true);
        return await([stack] { return stack->topViewController() == stack->boards().front().get() && !stack->isTransitioning(); },
                     kStepBound);
    };
    if (!backToMe() || !UITestDriver::tapText("My favorite") || !step("favourites", [stack] {
            auto* list = dynamic_cast<CollectListController*>(stack->topViewController());
            return list != nullptr && !stack->isTransitioning() && list->tableView()->frame().size.width > 0;
        })) {
        return false;
    }
    if (!backToMe() || !UITestDriver::tapText("My files") || !await([stack] {
            return dynamic_cast<FileTypeViewController*>(stack->topViewController()) != nullptr && !stack->isTransitioning();
        }, kStepBound)) {
        return false;
    }
    // Laid out as shown, though no picture of it is taken.
    if (auto* window = oskit::ui::UIApplication::sharedApplication().keyWindow()) window->layoutIfNeeded();
    return UITestDriver::tapText("Recent files") && step("my-files", onTop<MyFileBoard_iPhone>) && backToMe() &&
           UITestDriver::tapText("Settings") && await(onTop<SystemSettingBoard_iPhone>, kStepBound);
}

bool ScreenTour::openWebPage()
{
    // The tab bar shows once the Me tab is back at its first board.
    if (!backToFirstBoard(*selectedStack()) || !UITestDriver::tapTabBarItem(*root().tabBar(), 2) ||
        !await([] { return root().selectedIndex() == 2; }, kStepBound)) {
        return false;
    }
    auto* stack = selectedStack();
    auto* page = stack ? dynamic_cast<WebBoard_iPhone*>(stack->topBoard()) : nullptr;
    if (!page) return false;
    // The user follows the page's first application link.
    page->webView()->evaluateJavaScript("document.querySelector('#apps a').click()");
    if (!await([] { return appsPageShows("/apps/bridge.html"); }, kStepBound)) return false;
    // Shared with the snapshot, which may land after a step that gave up on it.
    auto drawn = std::make_shared<bool>(false);
    page->webView()->takeSnapshot([drawn](std::shared_ptr<oskit::ui::UIImage>) { *drawn = true; });
    if (!step("web-page", [drawn] { return *drawn; })) return false;
    // Back to the Me tab's settings, where the account logs out.
    return UITestDriver::tapTabBarItem(*root().tabBar(), 3) && await([] { return onTop<MyMainBoard_iPhone>(); }, kStepBound) &&
           UITestDriver::tapText("Settings") && await(onTop<SystemSettingBoard_iPhone>, kStepBound);
}

bool ScreenTour::backToFirstBoard(oskit::board::BoardStack& stack)
{
    stack.popToFirstBoardAnimated(true);
    return await([&stack] { return stack.boards().size() == 1 && !stack.isTransitioning(); }, kStepBound);
}

bool ScreenTour::logOut()
{
    // Back to the settings, as the back button takes the user there.
    auto* stack = selectedStack();
    const auto boards = stack->boards();
    if (boards.size() < 2) return false;
    stack->popToBoard_animated(boards[1].get(), true);
    return step("settings-again", onTop<SystemSettingBoard_iPhone>) && UITestDriver::tapText("Log Out") &&
           step("logged-out", [] { return LoginScreen::shown() != nullptr; });
}
