#pragma once
// Which row shows a favourite, decided from its stored items: 0 text, 1 voice clip, 2 video,
// 3 files, 4 picture, 5 audio call record, 6 video call record, 7 mixed message, 9 location,
// 10 application card.
#include <memory>
#include <vector>

class XJAttach;

class CollectShowType {
public:
    static constexpr long TEXT = 0, VOICE = 1, VIDEO = 2, FILES = 3, PICTURE = 4, AV_AUDIO = 5, AV_VIDEO = 6, MIXED = 7,
                          LOCATION = 9, APP = 10;

    static long of(const std::vector<std::shared_ptr<XJAttach>>& items);
};
