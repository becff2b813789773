#include "ZULPro/view/contants/SearchResultCell.h"

#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/NSAttributedString.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UILabel.h"

SearchResultCell::SearchResultCell(const std::string& reuseIdentifier)
    : UITableViewCell(oskit::ui::UITableViewCellStyle::subtitle, reuseIdentifier)
{
}

void SearchResultCell::setDataModel(std::shared_ptr<SearchResultDataModel> model)
{
    dataModel_ = std::move(model);
    const std::string name = dataModel_ ? dataModel_->name : "";
    textLabel()->setText(name);
    detailTextLabel()->setText(dataModel_ ? dataModel_->date : "");
    const auto found = searchString_.empty() ? std::string::npos : name.find(searchString_);
    if (found == std::string::npos) return;
    oskit::ui::NSAttributedString marked(name);
    oskit::ui::NSTextAttributes mark;
    mark.foregroundColor = oskit::ui::UIColor::colorWithRGBHex(0x1B9AF7);
    marked.addAttributes_range(mark, {oskit::Utf16Text::unitIndex(name, found), oskit::Utf16Text::length(searchString_)});
    textLabel()->setAttributedText(marked);
}
