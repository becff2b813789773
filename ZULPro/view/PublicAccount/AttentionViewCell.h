#pragma once
// An account row of the follow list and the directory: picture, name and a follow button.

#include <memory>
#include <optional>
#include <string>

#include "ZULPro/view/PublicAccount/AttentionViewDelegate.h"
#include "ZULPro/view/PublicAccount/service/PublicDetailModel.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"

class AttentionViewCell : public oskit::ui::UITableViewCell {
    OSKIT_CLASS(AttentionViewCell, oskit::ui::UITableViewCell)

public:
    static constexpr double kHeight = 70;

    explicit AttentionViewCell(std::string reuseIdentifier);

    // The picture (from the saved web server) and the name of the account.
    void showAccount(const PublicDetailModel& account);
    const std::optional<PublicDetailModel>& model() const { return model_; }
    void setModel(std::optional<PublicDetailModel> model) { model_ = std::move(model); }
    void setDelegate(std::weak_ptr<AttentionViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The follow button's action.
    void attentionClick();

    const std::shared_ptr<oskit::ui::UIImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<oskit::ui::UILabel>& publicTitleLabel() const { return publicTitleLabel_; }
    const std::shared_ptr<oskit::ui::UIButton>& attentionBtn() const { return attentionBtn_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<oskit::ui::UIImageView> iconImageView_;
    std::shared_ptr<oskit::ui::UILabel> publicTitleLabel_;
    std::shared_ptr<oskit::ui::UIButton> attentionBtn_;
    std::weak_ptr<AttentionViewDelegate> delegate_;
    std::optional<PublicDetailModel> model_;
};
