#pragma once
// What the editors of the signed-in user's account share: the titled "Save" button on the right
// of the navigation bar, the save of the record through the messaging facade (a save the facade
// cannot send, as when offline, is reported instead of waiting for an answer that never comes),
// the short delay before a result is handled, and the success step that closes the editor a
// second after its tip.
#include <memory>

#include "oskit/board/Board.h"

class XJUser;

class EditorBoard : public oskit::board::Board {
    OSKIT_CLASS(EditorBoard, oskit::board::Board)

public:
    // The delay before a save result is handled, and before a successful editor closes.
    static constexpr long resultDelayMillis = 20;
    static constexpr long closeDelayMillis = 1000;

public:
    bool isSaveEnabled();

protected:
    // The "Save" button, disabled until the text differs from the stored value.
    void showSaveButton();
    void setSaveEnabled(bool enabled);
    // Sends the whole record; true when the facade took it.
    bool saveUser(const std::shared_ptr<XJUser>& user);
    // Runs the step on the main queue after the result delay, while the board lives.
    void afterResultDelay(std::function<void(EditorBoard&)> step);
    // "Modify successfully", then the board leaves its stack a second later.
    void finishSuccessfully();
};
