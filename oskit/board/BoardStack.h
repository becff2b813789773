#pragma once
// A navigation stack of boards, named after its first board's class. A push is ignored while
// the previous push has not finished.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UINavigationController.h"

namespace oskit::board {

class BoardStack : public ui::UINavigationController {
  OSKIT_CLASS(BoardStack, ui::UINavigationController)

 public:
  // Runs on every accepted push, before the board goes on the stack (the app sets its
  // navigation delegate and bar rules here).
  using PushHook = std::function<void(BoardStack& stack, Board& board, bool animated)>;

  explicit BoardStack(const std::shared_ptr<Board>& firstBoard);
  static std::shared_ptr<BoardStack> stackWithFirstBoard(const std::shared_ptr<Board>& firstBoard);
  static void setPushHook(PushHook hook);

  const std::string& name() const { return name_; }
  std::vector<std::shared_ptr<Board>> boards() const;
  Board* topBoard() const { return dynamic_cast<Board*>(topViewController()); }

  // False when the push was ignored.
  bool pushBoard_animated(const std::shared_ptr<Board>& board, bool animated);
  void popBoardAnimated(bool animated) { popViewControllerAnimated(animated); }
  void popToFirstBoardAnimated(bool animated) { popToRootViewControllerAnimated(animated); }
  void popToBoard_animated(const Board* board, bool animated) { popToViewController_animated(board, animated); }

  bool isPushing() const { return pushing_; }
  void setPushing(bool pushing) { pushing_ = pushing; }

  void pushViewController_animated(const std::shared_ptr<ui::UIViewController>& controller, bool animated) override;

 protected:
  void didShowViewController(ui::UIViewController& controller, bool animated) override;
  void didRemoveViewControllers(const std::vector<std::shared_ptr<ui::UIViewController>>& removed) override;

 private:
  std::string name_;
  bool pushing_ = false;
};

}  // namespace oskit::board
