#pragma once
// What the voice player tells the one party playing through it, with the chat message being
// played (the manager's custom object); every event is optional.

#include <memory>

class Message;

class PlayerDelegate {
public:
    virtual ~PlayerDelegate() = default;
    virtual void recorderDidStartPlay(const std::shared_ptr<Message>& message) {}
    virtual void recorderDidStopPlay(const std::shared_ptr<Message>& message) {}
    virtual void recorderDidFailPlay(const std::shared_ptr<Message>& message) {}
};
