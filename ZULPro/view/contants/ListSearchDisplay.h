#pragma once
// The search of a list screen: a search bar as the list's header and, while the bar holds
// text, a result table over the list, fed by the list's own data source and delegate (which
// tell the two tables apart with isResultTable). The owner hears every change of the text and
// the end of editing. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "oskit/ui/UISearchBar.h"
#include "oskit/ui/UITableView.h"

class ListSearchDisplay : public oskit::ui::UISearchBarDelegate,
                          public std::enable_shared_from_this<ListSearchDisplay> {
public:
    static constexpr double BAR_HEIGHT = 44;

    struct Listener {
        std::function<void(const std::string& text)> textChanged;
        std::function<void()> editingEnded;
    };

    // Puts the bar on top of `list` and the result table beside it in the list's superview.
    static std::shared_ptr<ListSearchDisplay> install(oskit::ui::UITableView& list, double rowHeight,
                                                      std::weak_ptr<oskit::ui::UITableViewDataSource> dataSource,
                                                      std::weak_ptr<oskit::ui::UITableViewDelegate> delegate,
                                                      Listener listener);

    const std::shared_ptr<oskit::ui::UISearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<oskit::ui::UITableView>& resultTable() const { return resultTable_; }
    bool isResultTable(const oskit::ui::UITableView& table) const { return &table == resultTable_.get(); }
    bool isActive() const { return !resultTable_->isHidden(); }

    void searchBar_textDidChange(oskit::ui::UISearchBar& searchBar, const std::string& text) override;
    void searchBarTextDidEndEditing(oskit::ui::UISearchBar& searchBar) override;
    void searchBarCancelButtonClicked(oskit::ui::UISearchBar& searchBar) override;

private:
    std::shared_ptr<oskit::ui::UISearchBar> searchBar_;
    std::shared_ptr<oskit::ui::UITableView> resultTable_;
    Listener listener_;
};
