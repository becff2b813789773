/*
 * Keeps one process-wide board factory and makes boards through it, giving null while none is
 * installed.
 */
#include "ZULPro/view/message/input/ChatInputEmoticonBoard.h"

namespace {
ChatInputEmoticonBoard::Factory& installedFactory()
{
    // Built on first use, so a factory can be installed even during another source's static
    // initialisation.
    static ChatInputEmoticonBoard::Factory factory;
    return factory;
}
}  // namespace

void ChatInputEmoticonBoard::setFactory(Factory factory) { installedFactory() = std::move(factory); }

std::shared_ptr<ChatInputEmoticonBoard> ChatInputEmoticonBoard::make(oskit::ui::CGRect frame,
                                                                     std::weak_ptr<ChatInputEmoticonBoardHost> host)
{
    const auto& factory = installedFactory();
    return factory ? factory(frame, std::move(host)) : nullptr;
}
