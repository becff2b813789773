#pragma once
// One discussion as a row, 55 points high: the discussion picture, its name and, right after the
// name, its member count "(n)"; a long name is cut before the count. Its data is a
// std::shared_ptr<XJGroup>. Main thread only.

#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class TalkGroupCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(TalkGroupCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 55;

    explicit TalkGroupCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void dataDidChanged() override;
    void layoutSubviews() override;

    const std::shared_ptr<oskit::ui::UIImageView>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& count() const { return count_; }

private:
    std::shared_ptr<oskit::ui::UIImageView> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> count_;
};
