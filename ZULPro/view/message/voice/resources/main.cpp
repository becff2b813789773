// Writes the chat's sounds into a bundle folder.
#include <iostream>

#include "ZULPro/view/message/voice/resources/VoiceSounds.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " BUNDLE_FOLDER\n";
        return 2;
    }
    if (!VoiceSounds::writeInto(argv[1])) {
        std::cerr << "cannot write the chat's sounds into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
