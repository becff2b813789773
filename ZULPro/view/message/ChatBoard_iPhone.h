#pragma once
// The root board of the Message tab. What stands of it so far: its life cycle, the automatic login
// when the app opens while not logged in, the icon and tab badges kept in step with the messaging
// events, the login notification and the return to the first board when the session ends. The
// rows of the conversation list are not built yet. Main thread only.

#include <string>

#include "oskit/board/Board.h"

class ChatBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(ChatBoard_iPhone, oskit::board::Board)

public:
    // "notify.ChatBoard_iPhone.LOGIN_OK": posted by the root board after a successful login.
    static const std::string& LOGIN_OK();

    ~ChatBoard_iPhone() override;

    void onCreateViews() override;
    void onWillAppear() override;
    void onDeleteViews() override;

    // Reloads what the board shows: the badges, for now.
    void initData();
    void reloadView();

private:
    void registNotification();
    void unRegistNotification();
    // A burst of events leads to one reload, half a second after the last.
    void scheduleReload();
    void popToFirstBoard();
};
