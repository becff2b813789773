#pragma once
// One line of a company's registration data: what it is, and its value beside it.

#include <memory>
#include <string>

#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"

class CompanyDetalCell : public oskit::ui::UITableViewCell {
    OSKIT_CLASS(CompanyDetalCell, oskit::ui::UITableViewCell)

public:
    static constexpr double HEIGHT = 44;

    explicit CompanyDetalCell(const std::string& reuseIdentifier);

    const std::shared_ptr<oskit::ui::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<oskit::ui::UILabel>& detailLabel() const { return detailLabel_; }

private:
    std::shared_ptr<oskit::ui::UILabel> titleLabel_;
    std::shared_ptr<oskit::ui::UILabel> detailLabel_;
};
