#pragma once
// Draws the bundle pictures of the Message tab's list: the avatars of the rows that stand for no
// one person (groups, discussions, mass messages, meetings, live broadcasts, friend invitations,
// the user's own computer, bulletins), the empty list's tip, the plus menu's icons and the
// picture of a user who has none; the chat screen's navigation buttons; of the chat rows: the
// bubbles, the failed mark and the multi-select tick. More pictures of the tab join the table.

#include <filesystem>
#include <string>
#include <vector>

#include "ZULPro/common/BundlePictures.h"

class MessageResources {
public:
    // Every picture by name, with its size in points.
    static const BundlePictures::Table& pictures();
    // Every picture, and the chat cells' (ChatCellPictures), as "<name>@2x.png"; false when a file
    // could not be written.
    static bool writeInto(const std::filesystem::path& bundle);
};
