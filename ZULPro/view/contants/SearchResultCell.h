#pragma once
// The row of a search result: the avatar, the name line, for results that carry a second line
// its prefix and detail, the time text, and the searched text marked where it occurs. The table
// sets the search text before the record. Main thread only.

#include <memory>
#include <string>

#include "ZULPro/view/contants/SearchResultDataModel.h"
#include "ZULPro/view/contants/XJ_Label.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UITableViewCell.h"

class SearchResultCell : public oskit::ui::UITableViewCell {
    OSKIT_CLASS(SearchResultCell, UITableViewCell)

public:
    static constexpr double HEIGHT = 65;

    explicit SearchResultCell(const std::string& reuseIdentifier);

    void setSearchString(std::string text) { searchString_ = std::move(text); }
    void setDataModel(std::shared_ptr<SearchResultDataModel> model);
    const std::shared_ptr<SearchResultDataModel>& dataModel() const { return dataModel_; }

    const std::shared_ptr<oskit::ui::UIImageView>& headerView() const { return headerView_; }
    const std::shared_ptr<XJ_Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<oskit::ui::UILabel>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<oskit::ui::UILabel>& otherLabel() const { return otherLabel_; }
    const std::shared_ptr<XJ_Label>& additionalLabel() const { return additionalLabel_; }

private:
    void showAvatar();

    std::string searchString_;
    std::shared_ptr<SearchResultDataModel> dataModel_;
    std::shared_ptr<oskit::ui::UIImageView> headerView_;
    std::shared_ptr<XJ_Label> nameLabel_;
    std::shared_ptr<oskit::ui::UILabel> timeLabel_;
    std::shared_ptr<oskit::ui::UILabel> otherLabel_;
    std::shared_ptr<XJ_Label> additionalLabel_;
};
