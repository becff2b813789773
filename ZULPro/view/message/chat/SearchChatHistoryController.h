/*
 * Holds what the search found and answers the table's simplest questions inline: one section,
 * constant row and header heights. The setters only store their value; none of them refreshes the
 * title or the table. Whoever presents the screen therefore fills it in before the view loads, or
 * reloads tableView() afterwards. The title is read just once, in viewDidLoad.
 */
#pragma once
// The messages of one conversation that matched a global search, under a header that counts them
// as the search did. A tapped message opens the chat at it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/contants/SearchResultDataModel.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"
#include "oskit/ui/UIViewController.h"

class SearchChatHistoryController : public oskit::ui::UIViewController,
                                    public oskit::ui::UITableViewDataSource,
                                    public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(SearchChatHistoryController, oskit::ui::UIViewController)

public:
    static constexpr double ROW_HEIGHT = 65;
    // The header view places its label and bottom line by fixed offsets that suit this height, so
    // a change here needs new offsets there.
    static constexpr double HEADER_HEIGHT = 40;

    std::int32_t count() const { return count_; }
    void setCount(std::int32_t count) { count_ = count; }
    const std::vector<std::shared_ptr<SearchResultDataModel>>& resultArray() const { return resultArray_; }
    // The list is moved in, but its entries stay shared with the caller. An entry may be null: its
    // row gets a null model and ignores taps.
    void setResultArray(std::vector<std::shared_ptr<SearchResultDataModel>> results) { resultArray_ = std::move(results); }
    const std::string& searchString() const { return searchString_; }
    void setSearchString(std::string text) { searchString_ = std::move(text); }
    const std::shared_ptr<SearchResultDataModel>& searchModel() const { return searchModel_; }
    // Supplies only the screen's title; null gives an empty one.
    void setSearchModel(std::shared_ptr<SearchResultDataModel> model) { searchModel_ = std::move(model); }
    // Made on first use.
    const std::shared_ptr<oskit::ui::UITableView>& tableView();

    void viewDidLoad() override;

    long numberOfSectionsInTableView(oskit::ui::UITableView&) override { return 1; }
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView&, oskit::ui::NSIndexPath) override
    {
        return ROW_HEIGHT;
    }
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView&, long) override { return HEADER_HEIGHT; }
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                        long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    std::int32_t count_ = 0;
    std::vector<std::shared_ptr<SearchResultDataModel>> resultArray_;
    std::string searchString_;
    std::shared_ptr<SearchResultDataModel> searchModel_;
    // Null until tableView() is first called, so go through the accessor rather than the field.
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
