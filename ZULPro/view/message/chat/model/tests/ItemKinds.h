#pragma once

#include "IMSDK/model/XJAttach.h"

// The kinds of a message's items, as the chat's tests write them.
inline constexpr auto TEXT = XJAttach::TYPE_TEXT();
inline constexpr auto AT = XJAttach::TYPE_AT();
inline constexpr auto PICTURE = XJAttach::TYPE_SCREENSHOT();
inline constexpr auto REPLY = XJAttach::TYPE_REPLY();
inline constexpr auto VIDEO = XJAttach::TYPE_VIDEO();
inline constexpr auto FILE_ITEM = XJAttach::TYPE_FILE();
inline constexpr auto LOCATION = XJAttach::TYPE_LOCATION();
inline constexpr auto APP = XJAttach::TYPE_APP();
inline constexpr auto CUSTOM = XJAttach::TYPE_CUSTOM();
