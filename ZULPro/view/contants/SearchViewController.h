#pragma once
// The global search screen. What stands of it so far: its search field and its cancel button,
// which tells the delegate and gives up the keyboard; searching is not built yet.

#include <memory>

#include "ZULPro/view/contants/XJSearchViewDelegate.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UISearchBar.h"

class SearchViewController : public oskit::board::Board, public oskit::ui::UISearchBarDelegate {
    OSKIT_CLASS(SearchViewController, oskit::board::Board)

public:
    void setDelegate(std::weak_ptr<XJSearchViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<oskit::ui::UISearchBar>& searchBar() const { return searchBar_; }

    void onCreateViews() override;
    void searchBarCancelButtonClicked(oskit::ui::UISearchBar& searchBar) override;

private:
    std::weak_ptr<XJSearchViewDelegate> delegate_;
    std::shared_ptr<oskit::ui::UISearchBar> searchBar_;
};
