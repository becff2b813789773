// Fills a bundle folder with the pictures of the public-account screens.
#include <iostream>

#include "ZULPro/view/PublicAccount/resources/PublicAccountResources.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " BUNDLE_FOLDER\n";
        return 2;
    }
    if (!PublicAccountResources::writeInto(argv[1])) {
        std::cerr << "cannot write the public accounts' resources into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
