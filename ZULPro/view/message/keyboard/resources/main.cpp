// Fills a bundle folder with the emoticon keyboards' resources, the emoticon map listing the
// display names of the emoticon table in its order.
#include <iostream>
#include <string>
#include <vector>

#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "ZULPro/view/message/keyboard/resources/KeyboardResources.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " BUNDLE_FOLDER\n";
        return 2;
    }
    std::vector<std::string> names;
    for (const auto& emoticon : NSStringEmojiReplace::emoticons()) names.emplace_back(emoticon.name);
    if (!KeyboardResources::writeInto(argv[1], names)) {
        std::cerr << "cannot write the keyboard resources into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
