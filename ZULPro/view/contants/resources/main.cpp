// Fills a bundle folder with the pictures of the Contacts tab.
#include <iostream>

#include "ZULPro/view/contants/resources/ContactsResources.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " BUNDLE_FOLDER\n";
        return 2;
    }
    if (!ContactsResources::writeInto(argv[1])) {
        std::cerr << "cannot write the contacts' resources into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
