#pragma once
// The row of a search result: the entry's name with the searched text marked, over its date.

#include <memory>
#include <string>

#include "ZULPro/view/contants/SearchResultDataModel.h"
#include "oskit/ui/UITableViewCell.h"

class SearchResultCell : public oskit::ui::UITableViewCell {
    OSKIT_CLASS(SearchResultCell, UITableViewCell)

public:
    explicit SearchResultCell(const std::string& reuseIdentifier);

    void setSearchString(std::string text) { searchString_ = std::move(text); }
    void setDataModel(std::shared_ptr<SearchResultDataModel> model);
    const std::shared_ptr<SearchResultDataModel>& dataModel() const { return dataModel_; }

private:
    std::string searchString_;
    std::shared_ptr<SearchResultDataModel> dataModel_;
};
