#pragma once
// A friend group as a row of the Friends screen: its icon, its name (the default group by its
// localised name) and, on the right, how many friends it holds. Its data is a
// std::shared_ptr<XJGroup>; the row redraws only when given another record. Main thread only.

#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class XJGroup;

class FriendGroupCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(FriendGroupCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 55;

    explicit FriendGroupCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void dataDidChanged() override;

    const std::shared_ptr<oskit::ui::UIImageView>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& detailText() const { return detailText_; }

private:
    std::shared_ptr<oskit::ui::UIImageView> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> detailText_;
    std::shared_ptr<XJGroup> shown_;
};
