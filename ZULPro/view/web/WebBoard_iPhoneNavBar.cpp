// The navigation bar a page of the web page screen sets: title, colour, visibility, the buttons
// on the left and the actions on the right, each calling a function of the page.
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIPopupMenu.h"

using oskit::ui::CGRect;
using oskit::ui::UIButton;
using oskit::ui::UIColor;

namespace {

// The tag is the item's index in navbarModel_.leftMenu; leftActionClick() uses it to find the item
// again, so the two must agree.
std::shared_ptr<UIButton> leftButton(oskit::ui::UIButtonType type, CGRect frame, long tag, const NavMenuItem& item)
{
    auto button = UIButton::buttonWithType(type);
    button->setFrame(frame);
    button->setTag(tag);
    button->titleLabel()->setFont(oskit::ui::UIFont::systemFontOfSize(17));
    button->setTitleColor_forState(UIColor::whiteColor(), oskit::ui::UIControlStateNormal);
    button->setTitleColor_forState(UIColor::lightGrayColor(), oskit::ui::UIControlStateHighlighted);
    button->setTitle_forState(item.name, oskit::ui::UIControlStateNormal);
    return button;
}

}  // namespace

// Applies a bar description from the page: visibility first, then title, buttons and colour. An
// empty title or colour leaves the present one in place. What is changed here is undone by
// resetPageBar() when another page starts loading.
void WebBoard_iPhone::setNavigationBar(const Json::Value& object)
{
    // An open menu shows entries of the model that is about to be replaced, so it goes first.
    if (rightMenu_) rightMenu_->dismiss();
    rightMenu_.reset();
    NavBarModel model = NavBarModel::fromJSON(object);
    showBar_ = !model.hidden;
    if (showBar_) {
        showNavigationBarAnimated(false);
    } else {
        hideNavigationBarAnimated(false);
    }
    // The web view's frame depends on whether the bar is shown, so layout has to follow the change
    // of visibility.
    layoutWebView();
    navbarModel_ = std::move(model);
    pageSetBar_ = true;
    if (!navbarModel_.title.empty()) setTitleString(navbarModel_.title);
    createLeftMenu();
    createRightMenu();
    if (navbarModel_.backgroundcolor.empty()) return;
    const auto colour = ZODUtility::colorWithHexString(navbarModel_.backgroundcolor);
    auto* navigation = navigationController();
    if (!colour || !navigation) return;
    // Saved only the first time: if a page sets red and then blue, the colour from before red is
    // the one restored. The outer optional tells whether something was saved, the inner one may be
    // empty when the bar had no tint, and that too is restored.
    if (!tintBeforePage_) tintBeforePage_ = navigation->navigationBar()->barTintColor();
    navigation->navigationBar()->setBarTintColor(*colour);
}

// Menu and share panel are removed for each new page, as startShareMenu() can open the panel
// without the bar ever being set. The rest runs only after setNavigationBar(), so a bar that no
// page touched is left alone.
void WebBoard_iPhone::resetPageBar()
{
    if (rightMenu_) rightMenu_->dismiss();
    rightMenu_.reset();
    if (shareView_) shareView_->removeFromSuperview();
    shareView_.reset();
    if (!pageSetBar_) return;
    pageSetBar_ = false;
    navbarModel_ = NavBarModel();
    showBar_ = true;
    showNavigationBarAnimated(false);
    layoutWebView();
    // Back to the title the screen was given, or "Apps" if it was given none.
    setTitleString(barTitle_ ? *barTitle_ : oskit::L("Apps"));
    setBackButton();
    navigationItem()->setRightBarButtonItem(nullptr);
    auto* navigation = navigationController();
    if (tintBeforePage_ && navigation) navigation->navigationBar()->setBarTintColor(*tintBeforePage_);
    // Emptied so that the next page to set a colour saves the tint afresh.
    tintBeforePage_.reset();
}

// Handles exactly one or two items. With none, or with more than two, the left button already
// there stays.
void WebBoard_iPhone::createLeftMenu()
{
    const auto& items = navbarModel_.leftMenu;
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    // Weak, because the board reaches the buttons through its navigation item, and a strong
    // capture would close a cycle.
    const auto tapped = [weak](oskit::ui::UIControl& button) {
        if (auto board = weak.lock()) board->leftActionClick(button.tag());
    };
    if (items.size() == 2) {
        // The container's width of 112 is the first button's 60, a gap of 2 and the second
        // button's 50.
        auto container = std::make_shared<oskit::ui::UIView>(CGRect{0, 0, 112, 24});
        auto first = leftButton(oskit::ui::UIButtonType::system, {0, 0, 60, 28}, 0, items[0]);
        if (!items[0].icon.empty()) {
            first->setImage_forState(oskit::ui::UIImage::imageNamed(items[0].icon), oskit::ui::UIControlStateNormal);
            first->setTitleEdgeInsets({0, 6, 0, 0});
        }
        auto second = leftButton(oskit::ui::UIButtonType::custom, {62, 2, 50, 24}, 1, items[1]);
        for (const auto& button : {first, second}) {
            button->addTarget_action_forControlEvents(tapped, oskit::ui::UIControlEventTouchUpInside);
            container->addSubview(button);
        }
        navigationItem()->setLeftBarButtonItem(std::make_shared<oskit::ui::UIBarButtonItem>(container));
    } else if (items.size() == 1) {
        NavMenuItem shown = items[0];
        // Only a copy is given the default name, so navbarModel_ keeps what the page sent.
        if (shown.name.empty()) shown.name = oskit::L("Back");
        auto button = leftButton(oskit::ui::UIButtonType::custom, {0, 0, 80, 44}, 0, shown);
        button->setContentHorizontalAlignment(oskit::ui::UIControlContentHorizontalAlignment::left);
        button->setTitleEdgeInsets({0, 6, 0, 0});
        if (!shown.icon.empty())
            button->setImage_forState(oskit::ui::UIImage::imageNamed(shown.icon), oskit::ui::UIControlStateNormal);
        button->addTarget_action_forControlEvents(tapped, oskit::ui::UIControlEventTouchUpInside);
        navigationItem()->setLeftBarButtonItem(std::make_shared<oskit::ui::UIBarButtonItem>(button));
    }
}

// No item clears the button, two or more share one "more" button that opens a menu, and a single
// item gets a button of its own.
void WebBoard_iPhone::createRightMenu()
{
    const auto& items = navbarModel_.rightMenu;
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    if (items.empty()) {
        navigationItem()->setRightBarButtonItem(nullptr);
        return;
    }
    if (items.size() >= 2) {
        navigationItem()->setRightBarButtonItem(std::make_shared<oskit::ui::UIBarButtonItem>(
            oskit::ui::UIImage::imageNamed("more_nav"), oskit::ui::UIBarButtonItemStyle::plain,
            [weak](oskit::ui::UIBarButtonItem&) {
                if (auto board = weak.lock()) board->toggleRightMenu();
            }));
        return;
    }
    const auto action = [weak](oskit::ui::UIBarButtonItem&) {
        if (auto board = weak.lock()) board->rightActionClick();
    };
    // The image may be null, either because the item names no icon or because none is found; the
    // item's name is used then, and without a name there is no button.
    const auto image = items[0].icon.empty() ? nullptr : oskit::ui::UIImage::imageNamed(items[0].icon);
    if (image) {
        navigationItem()->setRightBarButtonItem(
            std::make_shared<oskit::ui::UIBarButtonItem>(image, oskit::ui::UIBarButtonItemStyle::plain, action));
    } else if (!items[0].name.empty()) {
        navigationItem()->setRightBarButtonItem(
            std::make_shared<oskit::ui::UIBarButtonItem>(items[0].name, oskit::ui::UIBarButtonItemStyle::plain, action));
    } else {
        navigationItem()->setRightBarButtonItem(nullptr);
    }
}

void WebBoard_iPhone::toggleRightMenu()
{
    // The superview is checked too, since a menu can be off the screen while rightMenu_ still
    // points to it. In that case the tap opens a new one instead of closing the old.
    if (rightMenu_ && rightMenu_->superview()) {
        rightMenu_->dismiss();
        rightMenu_.reset();
        return;
    }
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    std::vector<oskit::ui::UIPopupMenuItem> entries;
    for (const auto& item : navbarModel_.rightMenu) {
        // The title is copied, because the page may replace navbarModel_ while the menu is open,
        // and a reference to the item would then dangle.
        entries.push_back({item.name, item.icon, [weak, title = item.name] {
                               if (auto board = weak.lock()) board->rightMenuClick(title);
                           }});
    }
    const double width = view()->bounds().size.width;
    // Anchored to a flat strip, 44 wide, at the top right of the view: for a width of 375 it
    // starts at 331.
    rightMenu_ = oskit::ui::UIPopupMenu::showInView_fromRect(*view(), CGRect{width - 44, 0, 44, 0}, std::move(entries));
}

void WebBoard_iPhone::invoke(const NavMenuItem& item)
{
    IOS_JS(item.script());
}

// A tag outside the present model is ignored. An item without a callback acts as a plain back
// button and pops the board; otherwise the page's function is run.
void WebBoard_iPhone::leftActionClick(long tag)
{
    const auto& items = navbarModel_.leftMenu;
    if (tag < 0 || static_cast<std::size_t>(tag) >= items.size()) return;
    const NavMenuItem& item = items[static_cast<std::size_t>(tag)];
    if (item.callback.empty()) {
        if (auto* own = stack()) own->popBoardAnimated(true);
        return;
    }
    invoke(item);
    // For a callback of this name the app also leaves the screen itself, kCloseDelayMillis (200
    // ms) after the script was handed to the page, whatever the page's function does.
    if (item.callback != "closeWindow") return;
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    oskit::MainQueue::performAfter(this, "goBack", kCloseDelayMillis, [weak] {
        if (auto board = weak.lock()) board->goBack();
    });
}

void WebBoard_iPhone::rightActionClick()
{
    // The model is read at the time of the tap, not when the button was made, so it may be empty
    // by then.
    if (navbarModel_.rightMenu.empty()) return;
    const NavMenuItem& item = navbarModel_.rightMenu.front();
    if (!item.callback.empty()) invoke(item);
}

// Looks the item up by its title in the present model. If two items share a name, the first one is
// taken, and a title no longer in the model does nothing.
void WebBoard_iPhone::rightMenuClick(const std::string& title)
{
    // Dropped before the script runs, so the next tap on the "more" button builds a new menu.
    rightMenu_.reset();
    for (const auto& item : navbarModel_.rightMenu) {
        if (item.name != title) continue;
        if (!item.callback.empty()) invoke(item);
        return;
    }
}
