// Fills a bundle folder with the pictures of meetings and calls.
#include <iostream>

#include "ZULPro/view/Meeting/resources/MeetingResources.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " BUNDLE_FOLDER\n";
        return 2;
    }
    if (!MeetingResources::writeInto(argv[1])) {
        std::cerr << "cannot write the meeting pictures into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
