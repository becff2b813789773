#pragma once
// The emoticon board the chat input panel shows below its bar. The keyboard library, which
// builds on this one, makes it: it installs the factory, and the panel asks for a board on the
// first tap of its emoticon button. Without a factory the panel has no board and emoticon taps
// do nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "oskit/ui/UIView.h"

// What the board reports to the panel that hosts it; every operation is optional.
class ChatInputEmoticonBoardHost {
public:
    virtual ~ChatInputEmoticonBoardHost() = default;
    virtual void didSelectFace(long number) {}
    virtual void deleteFace() {}
    virtual void didSelectAnimatedGif(const std::string& path) {}
    virtual void sendText() {}
};

class ChatInputEmoticonBoard {
public:
    using Factory = std::function<std::shared_ptr<ChatInputEmoticonBoard>(oskit::ui::CGRect frame,
                                                                          std::weak_ptr<ChatInputEmoticonBoardHost> host)>;

    virtual ~ChatInputEmoticonBoard() = default;
    virtual std::shared_ptr<oskit::ui::UIView> view() const = 0;
    // The tag ("[微笑]") of emoticon number n of the board's emoticon page; absent when the
    // board has no emoticon page or no such emoticon.
    virtual std::optional<std::string> tagOfFace(long number) const = 0;

    static void setFactory(Factory factory);
    static std::shared_ptr<ChatInputEmoticonBoard> make(oskit::ui::CGRect frame, std::weak_ptr<ChatInputEmoticonBoardHost> host);
};
