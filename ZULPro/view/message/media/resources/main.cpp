// Fills a bundle folder with the pictures of the chats' picture, video and location screens.
#include <iostream>

#include "ZULPro/view/message/media/resources/MediaResources.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " BUNDLE_FOLDER\n";
        return 2;
    }
    if (!MediaResources::writeInto(argv[1])) {
        std::cerr << "cannot write the media resources into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
