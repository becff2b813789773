/*
 * Picks the on-screen name of a group; a group stored without a name shows as an empty string.
 */
#include "ZULPro/view/contants/friend/FriendGroupTitle.h"

#include "IMSDK/model/XJGroup.h"
#include "oskit/foundation/Localization.h"

std::string FriendGroupTitle::of(const XJGroup& group)
{
    return isDefault(group.ID()) ? oskit::L("Default friend group") : group.name().value_or("");
}
