#pragma once
// What both article cards share: a time badge centred at the top and, below it, a white rounded
// box holding an inner table of fixed rows, of which the card is the data source and delegate.

#include <memory>
#include <string>

#include "ZULPro/view/PublicAccount/ArticleHandlers.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class ArticleCardCell : public oskit::ui::UITableViewCell,
                        public oskit::ui::UITableViewDataSource,
                        public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(ArticleCardCell, oskit::ui::UITableViewCell)

public:
    explicit ArticleCardCell(std::string reuseIdentifier);

    const std::string& dateTime() const { return dateTime_; }
    // Shows the text in the badge, sized to it.
    void setDateTime(std::string dateTime);
    const std::string& block_id() const { return block_id_; }
    void setBlock_id(std::string id) { block_id_ = std::move(id); }
    const std::string& account_id() const { return account_id_; }
    void setAccount_id(std::string id) { account_id_ = std::move(id); }
    const ArticleBlock& myBlock() const { return myBlock_; }
    void setMyBlock(ArticleBlock block) { myBlock_ = std::move(block); }

    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<oskit::ui::UIView>& backView() const { return backView_; }
    const std::shared_ptr<oskit::ui::UILabel>& timeLabel() const { return timeLabel_; }

protected:
    // The box and inner table get the height; the inner table reloads.
    void setBoxHeight(double height);

private:
    std::string dateTime_;
    std::string block_id_;
    std::string account_id_;
    ArticleBlock myBlock_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<oskit::ui::UIView> backView_;
    std::shared_ptr<oskit::ui::UILabel> timeLabel_;
};
