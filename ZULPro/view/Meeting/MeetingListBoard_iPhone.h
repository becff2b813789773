#pragma once
// The list of meeting invitations, or of live-broadcast invitations. What stands of it so far:
// which of the two lists it is, shown as its title.

#include "oskit/board/Board.h"

class MeetingListBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(MeetingListBoard_iPhone, oskit::board::Board)

public:
    bool isLiveOrNot() const { return isLiveOrNot_; }
    void setIsLiveOrNot(bool live) { isLiveOrNot_ = live; }

    void onCreateViews() override;

private:
    bool isLiveOrNot_ = false;
};
