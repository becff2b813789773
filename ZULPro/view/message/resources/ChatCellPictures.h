#pragma once
// The bundle pictures the chat's message cells load by name: the call records' telephone and
// camera, the video's play button, the picture that failed to download and the location card's
// map.

#include "ZULPro/common/BundlePictures.h"

class ChatCellPictures {
public:
    static const BundlePictures::Table& pictures();
};
