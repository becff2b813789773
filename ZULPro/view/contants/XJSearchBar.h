#pragma once
// The app's search bar: the localised placeholder "Search" on a light grey background.

#include "oskit/ui/UISearchBar.h"

class XJSearchBar : public oskit::ui::UISearchBar {
    OSKIT_CLASS(XJSearchBar, oskit::ui::UISearchBar)

public:
    explicit XJSearchBar(oskit::ui::CGRect frame);
};
