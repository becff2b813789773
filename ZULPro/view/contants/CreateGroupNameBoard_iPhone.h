#pragma once
// Names and creates a new group. What stands of it so far: its titled page; the rest is not built yet.

#include "oskit/board/Board.h"

class CreateGroupNameBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(CreateGroupNameBoard_iPhone, oskit::board::Board)

public:
    void onCreateViews() override;
};
