// Fills a bundle folder with the pictures of the Message tab's list.
#include <iostream>

#include "ZULPro/view/message/resources/MessageResources.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " BUNDLE_FOLDER\n";
        return 2;
    }
    if (!MessageResources::writeInto(argv[1])) {
        std::cerr << "cannot write the message list's resources into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
