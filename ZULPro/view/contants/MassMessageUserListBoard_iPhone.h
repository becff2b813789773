#pragma once
// The receivers of one mass message. What stands of it so far: the mass message it is opened on,
// whose subject is its title.

#include <memory>

#include "oskit/board/Board.h"

class XJMessage;

class MassMessageUserListBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(MassMessageUserListBoard_iPhone, oskit::board::Board)

public:
    void setNormalMessage(std::shared_ptr<XJMessage> value) { normalMessage_ = std::move(value); }
    const std::shared_ptr<XJMessage>& normalMessage() const { return normalMessage_; }

    void onCreateViews() override;

private:
    std::shared_ptr<XJMessage> normalMessage_;
};
