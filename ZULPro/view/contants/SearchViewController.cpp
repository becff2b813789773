#include "ZULPro/view/contants/SearchViewController.h"

#include "ZULPro/view/contants/XJSearchBar.h"
#include "oskit/ui/UIColor.h"

void SearchViewController::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    hideNavigationBarAnimated(false);
    searchBar_ = std::make_shared<XJSearchBar>(oskit::ui::CGRect{0, 20, view()->bounds().size.width, 44});
    searchBar_->setShowsCancelButton_animated(true, false);
    searchBar_->setDelegate(std::dynamic_pointer_cast<oskit::ui::UISearchBarDelegate>(shared_from_this()));
    view()->addSubview(searchBar_);
}

void SearchViewController::searchBarCancelButtonClicked(oskit::ui::UISearchBar& searchBar)
{
    searchBar.searchField()->resignFirstResponder();
    if (auto delegate = delegate_.lock()) delegate->onSearchCancelClick();
}
