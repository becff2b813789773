/*
 * Runs the shared course of an edit: setUpEditor prepares the screen and its observers, the
 * subclass's save reports its send through changeSent, and onDone matches the answer and finishes.
 * The waiting_ flag joins these steps.
 */
#include "ZULPro/view/contants/group/GroupTextEditorBoard.h"

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/group/GroupChangeOutcome.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Utf16Text.h"

void GroupTextEditorBoard::setUpEditor(const std::string& titleKey, const std::string& doneAction)
{
    SettingsBoardLook::applyTo(*this, titleKey);
    showNavigationBarAnimated(false);
    std::weak_ptr<GroupTextEditorBoard> weak = std::static_pointer_cast<GroupTextEditorBoard>(shared_from_this());
    ZODUtility::setTitleBackButton_viewController_action(std::string(), *this, [weak] {
        auto board = weak.lock();
        if (board && board->stack()) board->stack()->popBoardAnimated(true);
    });
    if (!canEdit_) return;
    // Drops earlier observations first, so that setting up the views again does not handle one
    // answer twice.
    unobserveAllNotifications();
    // The notification is copied into the closure because the handler runs after a delay, when the
    // reference may be gone.
    observeNotification(doneAction, [this](const oskit::Notification& note) {
        afterResultDelay([note](EditorBoard& board) { static_cast<GroupTextEditorBoard&>(board).onDone(note); });
    });
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [this](oskit::ui::UISignal&) { save(); });
    showSaveButton();
}

void GroupTextEditorBoard::onDeleteViews() { unobserveAllNotifications(); }

void GroupTextEditorBoard::changeSent(std::int64_t facadeResult) { waiting_ = facadeResult == XJIM::NO_ERR(); }

bool GroupTextEditorBoard::nameLengthAccepted(const std::string& text)
{
    const auto length = oskit::Utf16Text::length(text);
    if (length >= 1 && length <= nameLimit) return true;
    presentFailureTips(SettingsBoardLook::localized("Content length exceeds limits (1~20 characters)"));
    return false;
}

void GroupTextEditorBoard::onDone(const oskit::Notification& note)
{
    // Answers that come while nothing was sent from here belong to someone else's change.
    if (!waiting_ || !group_) return;
    const auto outcome = GroupChangeOutcome::of(note, group_->ID().value_or(""));
    if (outcome == GroupChangeOutcome::Kind::otherGroup) return;
    // Cleared after the group check, so a notification about another group leaves the editor
    // waiting for its own.
    waiting_ = false;
    if (outcome == GroupChangeOutcome::Kind::failed) return;
    confirmed();
    finishSuccessfully();
}
