/*
 * Builds the app's root board, a tab bar with four navigation stacks, and decides what is shown
 * over it. Loading the view builds the tabs and registers the session observers; shortly
 * afterwards stored credentials decide between the Message tab and the login screen. Requests for
 * the login screen pass through one routine that logs out and then retries until the window and
 * any earlier screen allow it. Delayed steps hold the board weakly and check it again when they
 * run. The single instance and the chat board factory live in function-local statics until reset
 * clears them.
 */
#include "ZULPro/app/AppBoard_iPhone.h"

#include <array>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/app/AppDelegate.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/NavigationBarLook.h"
#include "ZULPro/view/contants/ContantsBoard_iPhone.h"
#include "ZULPro/view/login/LoginBoard_iPhone.h"
#include "ZULPro/view/me/MyMainBoard_iPhone.h"
#include "ZULPro/view/message/ChatBoard_iPhone.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "ZULPro/common/GroupMsgHideFlagManager.h"
#include "ZULPro/common/TopChatModel.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UITabBarItem.h"

using oskit::L;

using oskit::board::Board;
using oskit::board::BoardStack;

namespace {

// The title is a translation key and the image a resource name; both are resolved only when the
// tab item is made, which lets the table be a compile-time constant.
struct TabEntry {
    const char* title;
    const char* image;
};

// In tab order; the tag of each tab item is its index.
constexpr std::array<TabEntry, 4> kTabs{{
    {"Message", "bottom_icon_message"},
    {"Contacts", "bottom_icon_contacts"},
    {"Apps", "bottom_icon_application"},
    {"Me", "bottom_icon_me"},
}};
// These indexes must follow the order of kTabs. Message has to stay first, because showLock
// selects index 0 and the unread badge goes to the front controller.
constexpr std::size_t kMessageTab = 0;
constexpr std::size_t kContactsTab = 1;
// Its views are made at start-up, so that its page can load before the tab is opened.
constexpr std::size_t kAppsTab = 2;
constexpr std::size_t kMeTab = 3;
// How soon a login board that waits for a screen on its way out looks again.
constexpr std::int64_t kDismissalWaitMs = 50;

// Holds the strong reference that keeps the board alive between calls; elsewhere in this code the
// board refers to itself weakly.
std::shared_ptr<AppBoard_iPhone>& instance()
{
    static std::shared_ptr<AppBoard_iPhone> board;
    return board;
}

// Empty until a maker is set, and chatToUser opens nothing while it is.
AppBoard_iPhone::ChatBoardMaker& chatBoardMaker()
{
    static AppBoard_iPhone::ChatBoardMaker maker;
    return maker;
}

std::shared_ptr<BoardStack> styledStack(const std::shared_ptr<Board>& first)
{
    auto stack = BoardStack::stackWithFirstBoard(first);
    NavigationBarLook::apply(*stack->navigationBar());
    return stack;
}

}  // namespace

// Creates the board on first use and registers it as the application's root board. The result
// refers to the holder itself, so a kept reference reads null after reset; copy the pointer to
// keep the board.
const std::shared_ptr<AppBoard_iPhone>& AppBoard_iPhone::sharedInstance()
{
    if (!instance()) {
        instance() = std::make_shared<AppBoard_iPhone>();
        AppRootBoard::setShared(instance());
    }
    return instance();
}

void AppBoard_iPhone::setChatBoardMaker(ChatBoardMaker maker)
{
    chatBoardMaker() = std::move(maker);
}

// The push hook is cleared too, because it belongs to BoardStack as a whole and would otherwise go
// on changing pushed boards after this one is gone.
void AppBoard_iPhone::reset()
{
    instance().reset();
    chatBoardMaker() = nullptr;
    BoardStack::setPushHook(nullptr);
}

AppBoard_iPhone::~AppBoard_iPhone()
{
    // Observers and pending calls are filed under the raw address, so both must go before the
    // memory can be reused.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

// Works only while a shared pointer owns the board; shared_from_this throws otherwise, so do not
// call this from the constructor or the destructor.
std::weak_ptr<AppBoard_iPhone> AppBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<AppBoard_iPhone>(shared_from_this());
}

void AppBoard_iPhone::viewDidLoad()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    if (auto app = AppDelegate::current()) app->setAppIsStart(true);
    buildTabs();
    auto self = weakSelf();
    // Deferred so that the choice between tabs and login screen is made after this method has
    // returned, with the tabs in place.
    oskit::MainQueue::asyncAfter(1, [self] {
        if (auto board = self.lock()) board->showView();
    });
    showWaterMarkView();
}

// Makes one tab's first board, wraps it in a styled stack and gives it its tab item. Any index
// other than Message, Contacts and Me gets the web board, so a fifth entry in kTabs needs its own
// branch here.
std::shared_ptr<BoardStack> AppBoard_iPhone::stackFor(std::size_t tab)
{
    std::shared_ptr<Board> first;
    if (tab == kMessageTab) {
        first = Board::board<ChatBoard_iPhone>();
    } else if (tab == kContactsTab) {
        first = Board::board<ContantsBoard_iPhone>();
    } else if (tab == kMeTab) {
        first = Board::board<MyMainBoard_iPhone>();
    } else {
        // The company's web applications: the Apps page of its web server.
        webBoard_ = Board::board<WebBoard_iPhone>();
        webBoard_->setIsFirstWeb(true);
        first = webBoard_;
    }
    firstBoards_.push_back(first);
    auto stack = styledStack(first);
    stack->setTabBarItem(std::make_shared<oskit::ui::UITabBarItem>(
        L(kTabs[tab].title), oskit::ui::UIImage::imageNamed(kTabs[tab].image), static_cast<long>(tab)));
    return stack;
}

void AppBoard_iPhone::buildTabs()
{
    std::vector<std::shared_ptr<oskit::ui::UIViewController>> stacks;
    for (std::size_t tab = 0; tab < kTabs.size(); ++tab) stacks.push_back(stackFor(tab));
    auto apps = stacks[kAppsTab];
    // Putting the Apps view into the hierarchy for a moment brings its views into being before the
    // tab is opened. The closure below owns the stack, so it still exists when the view is taken
    // out again.
    view()->addSubview(apps->view());
    oskit::MainQueue::asyncAfter(1, [apps] { apps->view()->removeFromSuperview(); });
    setViewControllers(std::move(stacks));

    auto self = weakSelf();
    setDelegate(std::static_pointer_cast<oskit::ui::UITabBarControllerDelegate>(self.lock()));
    // Runs for pushes on any BoardStack, not just the four tabs. It makes this board the stack's
    // delegate, which is how the did-show callback at the end gets called, and hides the tab bar
    // under the pushed board.
    BoardStack::setPushHook([self](BoardStack& stack, Board& board, bool) {
        if (auto root = self.lock()) stack.setDelegate(std::static_pointer_cast<UINavigationControllerDelegate>(root));
        board.setHidesBottomBarWhenPushed(true);
    });
    observeSession();
    GroupMsgHideFlagManager::sharedInstance().loadData();
    TopChatModel::sharedInstance().reloadData();
}

// Asked before the selection changes, so the selected controller is still the tab being left. An
// open search there is closed, and the change itself is never refused.
bool AppBoard_iPhone::tabBarController_shouldSelectViewController(oskit::ui::UITabBarController&,
                                                                  oskit::ui::UIViewController&)
{
    auto* stack = dynamic_cast<oskit::ui::UINavigationController*>(selectedViewController());
    auto* top = stack ? stack->topViewController() : nullptr;
    if (auto* chats = dynamic_cast<ChatBoard_iPhone*>(top)) chats->hideSearchController();
    if (auto* contacts = dynamic_cast<ContantsBoard_iPhone*>(top)) contacts->hideSearchController();
    return true;
}

// Both the user name and the password must be stored; if either is missing or empty, the login
// screen comes up. No login is started here.
void AppBoard_iPhone::showView()
{
    LoginModel& login = *LoginModel::sharedInstance();
    if (!login.userName().value_or("").empty() && !login.password().value_or("").empty()) {
        showLock();
    } else {
        showLoginBoard();
    }
}

// Leads to the Message tab, index 0, both at start-up and after each login.
void AppBoard_iPhone::showLock()
{
    setNeedsStatusBarAppearanceUpdate();
    setSelectedIndex(0);
}

// The login board is presented inside a stack, so the stack's name is compared. With nothing
// presented the cast gives null and the answer is false.
bool AppBoard_iPhone::isLoginBoardPresented() const
{
    const auto* stack = dynamic_cast<const BoardStack*>(presentedViewController().get());
    return stack != nullptr && stack->name() == LoginBoard_iPhone::staticClassName();
}

void AppBoard_iPhone::showLoginBoard()
{
    presentLoginBoard(nullptr);
}

// Logging out and dropping the pending chat target are kept apart from the presentation, because
// presentLoginStack may call itself again several times while it waits and must not repeat them.
void AppBoard_iPhone::presentLoginBoard(std::function<void(LoginBoard_iPhone&)> then)
{
    XJIM::getInstance().logout();
    if (auto app = AppDelegate::current()) app->setTargetUserID("");
    presentLoginStack(std::move(then));
}

void AppBoard_iPhone::presentLoginStack(std::function<void(LoginBoard_iPhone&)> then)
{
    if (isLoginBoardPresented()) {
        auto* stack = dynamic_cast<BoardStack*>(presentedViewController().get());
        // A login board already on screen is reused, and the follow-up step runs on it at once.
        if (auto* board = dynamic_cast<LoginBoard_iPhone*>(stack->boards().front().get()); board && then) then(*board);
        return;
    }
    // The view is asked for its window only if it is loaded, since asking for an unloaded view
    // would load it.
    const oskit::ui::UIWindow* window = isViewLoaded() ? view()->window() : nullptr;
    if (window == nullptr || window->isHidden()) {
        // Asked while the window is still being put up (the Message tab's automatic login at
        // launch): presented once it shows.
        oskit::MainQueue::async([self = weakSelf(), then] {
            if (auto root = self.lock()) root->presentLoginStack(then);
        });
        return;
    }
    // A screen already on its way out (a call's screen closing by itself) takes no second
    // dismissal, nor would it run this one's completion: the login board comes once it has gone.
    if (presentedViewController() && presentedViewController()->isBeingDismissed()) {
        oskit::MainQueue::asyncAfter(kDismissalWaitMs, [self = weakSelf(), then] {
            if (auto root = self.lock()) root->presentLoginStack(then);
        });
        return;
    }
    auto board = Board::board<LoginBoard_iPhone>();
    // May run later, as the completion of a dismissal, so it owns the new login board but checks
    // again that the root still exists. The follow-up step waits until the presentation has
    // finished.
    auto present = [self = weakSelf(), board, then] {
        auto root = self.lock();
        if (!root) return;
        root->presentViewController_animated_completion(styledStack(board), true, [board, then] {
            if (then) then(*board);
        });
        root->setNeedsStatusBarAppearanceUpdate();
    };
    // A chat opened over the tabs gives way to the login board.
    if (presentedViewController()) {
        // The present step is passed as the completion because a controller can present only one
        // screen at a time; without animation the change takes place at once.
        dismissViewControllerAnimated_completion(false, present);
    } else {
        present();
    }
}

void AppBoard_iPhone::badgeChanged()
{
    auto self = weakSelf();
    // The count is read from the application icon when the delay ends, not taken from the
    // notification, so it is the number valid at that moment.
    oskit::MainQueue::asyncAfter(10, [self] {
        auto root = self.lock();
        if (!root) return;
        const long badge = oskit::ui::UIApplication::sharedApplication().applicationIconBadgeNumber();
        root->setUnreadMessageCount(static_cast<unsigned long>(badge));
    });
}

void AppBoard_iPhone::setUnreadMessageCount(unsigned long count)
{
    // Without tabs there is no front controller to carry the badge.
    if (viewControllers().empty()) return;
    std::optional<std::string> badge;
    // 0 leaves the badge without a value and so removes it, 1 to 99 appear as digits, and 100 or
    // more as 99+.
    if (count >= 100) {
        badge = "99+";
    } else if (count > 0) {
        badge = std::to_string(count);
    }
    viewControllers().front()->tabBarItem()->setBadgeValue(badge);
    tabBar()->setNeedsLayout();
}

// Opens a one-to-one chat over whatever is on screen. It returns silently for an empty or unknown
// user, without a chat board maker, or without a key window that has a root controller.
void AppBoard_iPhone::chatToUser(const std::string& userID)
{
    if (userID.empty()) return;
    const auto user = XJDataHelper::getUserByID(userID);
    if (!user || !chatBoardMaker()) return;
    auto conversation = std::make_shared<XJConversation>();
    conversation->setID(userID);
    conversation->setName(user->name());
    conversation->setType(XJMessage::MSGTYPE_MSG());
    auto chat = chatBoardMaker()(conversation);
    if (!chat) return;
    oskit::ui::UIWindow* window = oskit::ui::UIApplication::sharedApplication().keyWindow();
    if (window == nullptr || !window->rootViewController()) return;
    // Walks up to the topmost presented controller, since one that already presents a screen
    // cannot present a second.
    oskit::ui::UIViewController* top = window->rootViewController().get();
    while (top->presentedViewController()) top = top->presentedViewController().get();
    top->presentViewController_animated_completion(styledStack(chat), true);
}

void AppBoard_iPhone::showWaterMarkView()
{
    LoginModel::sharedInstance()->showWaterMarkView();
}

void AppBoard_iPhone::hideWaterMarkView()
{
    LoginModel::sharedInstance()->hideWaterMarkView();
}

void AppBoard_iPhone::navigationController_didShowViewController_animated(
    oskit::ui::UINavigationController& navigationController, oskit::ui::UIViewController&, bool)
{
    // Marks the push as finished once the board is on screen; navigation controllers of another
    // class have no such mark and are passed over.
    if (auto* stack = dynamic_cast<BoardStack*>(&navigationController)) stack->setPushing(false);
}
