// Fills a bundle folder with the pictures of the app shell.
#include <iostream>

#include "ZULPro/app/resources/AppResources.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " BUNDLE_FOLDER\n";
        return 2;
    }
    if (!AppResources::writeInto(argv[1])) {
        std::cerr << "cannot write the app shell's resources into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
