/*
 * Translates view controller callbacks into the board's own handlers and gives boards shortcuts to
 * the navigation bar, tips and notifications. Loading the view runs the create and layout
 * handlers; deleteViews undoes that and clears the view. Bar buttons send their touches back to
 * the board as signals. Tips go to one container shared by the boards, or to the board's own view
 * when none is alive.
 */
#include "oskit/board/Board.h"

#include "oskit/board/BoardStack.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"

namespace oskit::board {

namespace {
// Held weakly, so naming a container does not keep its view alive; once the view is gone,
// tipsContainer falls back to the board's view.
std::weak_ptr<ui::UIView>& sharedTipsContainer() {
  static std::weak_ptr<ui::UIView> container;
  return container;
}
}  // namespace

Board::Board() = default;

// Observers are registered under this raw pointer, so they have to be removed before the object
// ends.
Board::~Board() { NotificationCenter::defaultCenter().removeObserver(this); }

// Null when the board is in no navigation controller or in one that is not a BoardStack.
BoardStack* Board::stack() const { return dynamic_cast<BoardStack*>(navigationController()); }

void Board::loadView() { setView(std::make_shared<ui::UIView>(ui::UIScreen::mainScreen().bounds())); }

// Layout runs after creation, so onLayoutViews can rely on the views made in onCreateViews.
void Board::viewDidLoad() {
  viewsCreated_ = true;
  onCreateViews();
  onLayoutViews();
}

void Board::deleteViews() {
  // Makes a repeated call, or one before the view has loaded, do nothing, so onDeleteViews runs
  // once for each creation.
  if (!viewsCreated_) return;
  viewsCreated_ = false;
  // The handler runs while the view is still set, so a subclass can still reach its subviews; the
  // view is dropped afterwards.
  onDeleteViews();
  setView(nullptr);
}

void Board::viewWillAppear(bool) { onWillAppear(); }
void Board::viewDidAppear(bool) { onDidAppear(); }
void Board::viewWillDisappear(bool) { onWillDisappear(); }
void Board::viewDidDisappear(bool) { onDidDisappear(); }

void Board::showNavigationBarAnimated(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden_animated(false, animated);
}

void Board::hideNavigationBarAnimated(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden_animated(true, animated);
}

void Board::showBarButton_title(bool right, const std::string& title) {
  // The button's action holds the board weakly, so the button does not keep it alive and a touch
  // after its end does nothing. shared_from_this needs a board already owned by a shared_ptr, as
  // board() gives, so this cannot be called from a constructor.
  std::weak_ptr<Board> weak = std::static_pointer_cast<Board>(shared_from_this());
  auto item = std::make_shared<ui::UIBarButtonItem>(title, ui::UIBarButtonItemStyle::plain,
                                                    [weak, right](ui::UIBarButtonItem&) {
                                                      if (auto board = weak.lock())
                                                        board->sendUISignalAs("UINavigationBar",
                                                                              right ? RIGHT_TOUCHED : LEFT_TOUCHED);
                                                    });
  if (right) navigationItem()->setRightBarButtonItem(item);
  else navigationItem()->setLeftBarButtonItem(item);
}

// Works as the titled button does, with the same weak hold on the board; setting either kind takes
// the same side's place on the bar.
void Board::showBarButton_image(bool right, std::shared_ptr<ui::UIImage> image) {
  std::weak_ptr<Board> weak = std::static_pointer_cast<Board>(shared_from_this());
  auto item = std::make_shared<ui::UIBarButtonItem>(std::move(image), ui::UIBarButtonItemStyle::plain,
                                                    [weak, right](ui::UIBarButtonItem&) {
                                                      if (auto board = weak.lock())
                                                        board->sendUISignalAs("UINavigationBar",
                                                                              right ? RIGHT_TOUCHED : LEFT_TOUCHED);
                                                    });
  if (right) navigationItem()->setRightBarButtonItem(item);
  else navigationItem()->setLeftBarButtonItem(item);
}

void Board::hideBarButton(bool right) {
  if (right) navigationItem()->setRightBarButtonItem(nullptr);
  else navigationItem()->setLeftBarButtonItem(nullptr);
}

void Board::setTipsContainer(std::weak_ptr<ui::UIView> container) { sharedTipsContainer() = std::move(container); }

// Looked up anew on each call, so changing the shared container between presenting and dismissing
// makes dismissTips search the new one.
ui::UIView& Board::tipsContainer() {
  if (auto shared = sharedTipsContainer().lock()) return *shared;
  return *view();
}

std::shared_ptr<ui::UITipsView> Board::presentLoadingTips(const std::string& text) {
  return ui::UITipsView::presentInView(tipsContainer(), ui::UITipsKind::loading, text);
}
std::shared_ptr<ui::UITipsView> Board::presentSuccessTips(const std::string& text) {
  return ui::UITipsView::presentInView(tipsContainer(), ui::UITipsKind::success, text);
}
std::shared_ptr<ui::UITipsView> Board::presentFailureTips(const std::string& text) {
  return ui::UITipsView::presentInView(tipsContainer(), ui::UITipsKind::failure, text);
}
std::shared_ptr<ui::UITipsView> Board::presentMessageTips(const std::string& text) {
  return ui::UITipsView::presentInView(tipsContainer(), ui::UITipsKind::message, text);
}
void Board::dismissTips() { ui::UITipsView::dismissInView(tipsContainer()); }

void Board::observeNotification(const std::string& name, std::function<void(const Notification&)> handler) {
  // Removing first means that observing a name again replaces the earlier handler instead of
  // having both run. Handlers for other names stay.
  NotificationCenter::defaultCenter().removeObserver(this, name);
  NotificationCenter::defaultCenter().addObserver(this, name, nullptr, std::move(handler));
}

void Board::unobserveNotification(const std::string& name) {
  NotificationCenter::defaultCenter().removeObserver(this, name);
}

void Board::unobserveAllNotifications() { NotificationCenter::defaultCenter().removeObserver(this); }

void Board::postNotification(const std::string& name, std::any object) {
  NotificationCenter::defaultCenter().post(name, std::move(object));
}

}  // namespace oskit::board
