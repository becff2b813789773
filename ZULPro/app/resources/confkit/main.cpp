// Fills a bundle folder with the pictures of the conference UI kit.
#include <iostream>

#include "ZULPro/app/resources/confkit/ConfKitResources.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " BUNDLE_FOLDER\n";
        return 2;
    }
    if (!ConfKitResources::writeInto(argv[1])) {
        std::cerr << "cannot write the conference kit's pictures into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
