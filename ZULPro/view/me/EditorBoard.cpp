/*
 * Gives account editors their common save cycle: show a disabled button, send the record, wait
 * briefly, then report success and close. The delayed steps hold the board weakly, so a board that
 * is gone by then is left alone. They use shared_from_this, so a shared_ptr must already own the
 * board when they are called.
 */
#include "ZULPro/view/me/EditorBoard.h"

#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"

void EditorBoard::showSaveButton()
{
    showBarButton_title(true, SettingsBoardLook::localized("Save"));
    setSaveEnabled(false);
}

void EditorBoard::setSaveEnabled(bool enabled)
{
    const auto button = navigationItem()->rightBarButtonItem();
    // Without a button, or with the state already right, the navigation bar is not set again.
    if (!button || button->isEnabled() == enabled) return;
    button->setEnabled(enabled);
    // Set again, so that the navigation bar draws the button in its new state.
    navigationItem()->setRightBarButtonItem(button);
}

bool EditorBoard::isSaveEnabled()
{
    const auto button = navigationItem()->rightBarButtonItem();
    return button && button->isEnabled();
}

bool EditorBoard::saveUser(const std::shared_ptr<XJUser>& user)
{
    // True means only that the request went out; the result of the save comes later.
    if (XJIM::getInstance().setUserInfo(user) == XJIM::NO_ERR()) return true;
    presentFailureTips(SettingsBoardLook::localized("Please check your network"));
    return false;
}

void EditorBoard::afterResultDelay(std::function<void(EditorBoard&)> step)
{
    std::weak_ptr<EditorBoard> weak = std::static_pointer_cast<EditorBoard>(shared_from_this());
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(resultDelayMillis, [weak, step = std::move(step)] {
        if (auto board = weak.lock()) step(*board);
    });
}

void EditorBoard::finishSuccessfully()
{
    presentSuccessTips(SettingsBoardLook::localized("Modify successfully"));
    std::weak_ptr<EditorBoard> weak = std::static_pointer_cast<EditorBoard>(shared_from_this());
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(closeDelayMillis, [weak] {
        auto board = weak.lock();
        // Pops only while this board is still on top. If the user went back or opened another
        // board during that second, a pop would remove the wrong one.
        if (board && board->stack() && board->stack()->topBoard() == board.get()) board->stack()->popBoardAnimated(true);
    });
}
