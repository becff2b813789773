/*
 * Builds a conversation list entry by copying every field of a recent row, so a field added to
 * XJRecent must be added here too.
 */
#include "IMSDK/model/XJConversation.h"

std::shared_ptr<XJConversation> XJConversation::initWithRecent(const XJRecent& recent)
{
    auto conversation = std::make_shared<XJConversation>();
    conversation->setID(recent.ID());
    conversation->setName(recent.name());
    conversation->setType(recent.type());
    conversation->setDate(recent.date());
    conversation->setContent(recent.content());
    return conversation;
}
