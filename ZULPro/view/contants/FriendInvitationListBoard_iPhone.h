#pragma once
// The friend invitations the user received. What stands of it so far: its titled page; the rest is not built yet.

#include "oskit/board/Board.h"

class FriendInvitationListBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(FriendInvitationListBoard_iPhone, oskit::board::Board)

public:
    void onCreateViews() override;
};
