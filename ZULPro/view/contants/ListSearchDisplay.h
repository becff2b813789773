#pragma once
// The search of a list screen: a search bar as the list's header and, while the bar holds
// text, a result table over the list, fed by the list's own data source and delegate (which
// tell the two tables apart with isResultTable). The owner hears every change of the text and
// the end of editing. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "ZULPro/view/contants/ListNameSearch.h"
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

    // The name search of a list screen: each change of the text puts the entries of the
    // screen's `all` list whose names match into its `found` list. Holds the screen weakly; the
    // screen is the list's data source and delegate.
    template <class Screen, class Entries>
    static std::shared_ptr<ListSearchDisplay> installNameSearch(oskit::ui::UITableView& list, double rowHeight,
                                                                const std::shared_ptr<Screen>& screen,
                                                                Entries Screen::*all, Entries Screen::*found)
    {
        std::weak_ptr<Screen> weak = screen;
        return install(list, rowHeight, screen, screen, {[weak, all, found](const std::string& text) {
                           auto shown = weak.lock();
                           if (!shown) return;
                           (*shown).*found = ListNameSearch::search((*shown).*all, text, [](const auto& entry) {
                               return entry ? entry->name().value_or("") : std::string();
                           });
                       },
                       {}});
    }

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
