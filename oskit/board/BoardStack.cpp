/*
 * Keeps boards on a navigation controller and lets one push through at a time. Both push methods
 * share the pushing_ flag: an accepted push sets it and didShowViewController clears it. Boards
 * pushed through the general method are routed to pushBoard_animated, so the hook sees them too.
 */
#include "oskit/board/BoardStack.h"

#include <algorithm>

namespace oskit::board {

namespace {
BoardStack::PushHook& pushHook() {
  static BoardStack::PushHook hook;
  return hook;
}
}  // namespace

BoardStack::BoardStack(const std::shared_ptr<Board>& firstBoard)
    : UINavigationController(firstBoard), name_(firstBoard ? firstBoard->className() : "") {}

std::shared_ptr<BoardStack> BoardStack::stackWithFirstBoard(const std::shared_ptr<Board>& firstBoard) {
  return std::make_shared<BoardStack>(firstBoard);
}

void BoardStack::setPushHook(PushHook hook) { pushHook() = std::move(hook); }

// Controllers that are not boards are left out, so positions here may differ from those in
// viewControllers().
std::vector<std::shared_ptr<Board>> BoardStack::boards() const {
  std::vector<std::shared_ptr<Board>> result;
  for (const auto& c : viewControllers())
    if (auto board = std::dynamic_pointer_cast<Board>(c)) result.push_back(board);
  return result;
}

bool BoardStack::pushBoard_animated(const std::shared_ptr<Board>& board, bool animated) {
  if (!board || pushing_) return false;
  const auto& stack = viewControllers();
  if (std::find(stack.begin(), stack.end(), board) != stack.end()) return false;
  // Set before the hook runs, so a push made from inside the hook is refused.
  pushing_ = true;
  // Keeps the stack alive to the end of the push, even if the hook drops its last other owner.
  auto keep = shared_from_this();
  if (pushHook()) pushHook()(*this, *board, animated);
  UINavigationController::pushViewController_animated(board, animated);
  return true;
}

void BoardStack::pushViewController_animated(const std::shared_ptr<ui::UIViewController>& controller, bool animated) {
  if (auto board = std::dynamic_pointer_cast<Board>(controller)) {
    // This does not loop back here, because pushBoard_animated calls the base class's push by its
    // qualified name.
    pushBoard_animated(board, animated);
    return;
  }
  if (pushing_ || !controller) return;
  pushing_ = true;
  UINavigationController::pushViewController_animated(controller, animated);
}

void BoardStack::didShowViewController(ui::UIViewController&, bool) { pushing_ = false; }

void BoardStack::didRemoveViewControllers(const std::vector<std::shared_ptr<ui::UIViewController>>& removed) {
  // A board that left the stack gives up its views.
  for (const auto& c : removed)
    if (auto* board = dynamic_cast<Board*>(c.get()); board && !board->parentViewController()) board->deleteViews();
}

}  // namespace oskit::board
