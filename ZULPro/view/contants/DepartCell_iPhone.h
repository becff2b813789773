#pragma once
// A department as a row of the organisation browser: its icon, its name and, at the right, the
// number of distinct users in it and below it. Its data is a DepartModel* (a node of the shared
// tree). Main thread only.

#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class DepartModel;

class DepartCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(DepartCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 55;

    explicit DepartCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    bool dataWillChange(const std::any& newData) override;
    void dataDidChanged() override;
    void layoutSubviews() override;

    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& detailText() const { return detailText_; }

private:
    std::shared_ptr<oskit::ui::UIImageView> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> detailText_;
};
