#pragma once
// One entry row of the Contacts tab: a title, the name of its picture, an id and the text shown
// at the right.

#include <string>

struct ContantModel {
    std::string ID;
    std::string name;
    std::string imageName;
    std::string detailText;
};
