#pragma once
// The list of the mass messages the user sent. What stands of it so far: its titled page; the rest is not built yet.

#include "oskit/board/Board.h"

class MassMessageBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(MassMessageBoard_iPhone, oskit::board::Board)

public:
    void onCreateViews() override;
};
