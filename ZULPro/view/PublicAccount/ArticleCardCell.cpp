/*
 * Builds the frame of an article card once and leaves its size to two later calls: setDateTime()
 * fits the badge to its text, and setBoxHeight() sizes the box and makes the inner table load its
 * rows. The box has no height until then.
 */
#include "ZULPro/view/PublicAccount/ArticleCardCell.h"

#include "ZULPro/common/ZODUtility.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

ArticleCardCell::ArticleCardCell(std::string reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::defaultStyle, std::move(reuseIdentifier)),
      backView_(std::make_shared<UIView>()),
      timeLabel_(std::make_shared<UILabel>())
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    setBackgroundColor(UIColor::clearColor());
    contentView()->setBackgroundColor(UIColor::clearColor());
    timeLabel_->setFont(UIFont::systemFontOfSize(12));
    timeLabel_->setTextColor(UIColor::whiteColor());
    timeLabel_->setTextAlignment(NSTextAlignment::center);
    timeLabel_->setBackgroundColor(UIColor::lightGrayColor());
    timeLabel_->layer().cornerRadius = 10;
    timeLabel_->setClipsToBounds(true);
    contentView()->addSubview(timeLabel_);
    // The badge takes y = 10 to 30, so the box starts 10 below it.
    backView_->setFrame({{10, 40}, {width - 20, 0}});
    backView_->setBackgroundColor(UIColor::whiteColor());
    backView_->layer().cornerRadius = 5;
    backView_->layer().borderWidth = 1;
    backView_->layer().borderColor = UIColor::lightGrayColor();
    contentView()->addSubview(backView_);
    tableView_ = UITableView::create({{0, 0}, {width - 20, 0}}, UITableViewStyle::plain);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    // The inner table cannot scroll, so the height given to setBoxHeight() must hold all its rows.
    tableView_->setScrollEnabled(false);
    backView_->addSubview(tableView_);
}

void ArticleCardCell::setDateTime(std::string dateTime)
{
    dateTime_ = std::move(dateTime);
    const double width = UIScreen::mainScreen().bounds().size.width;
    const double text =
        ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(dateTime_, timeLabel_->font(), {width, 20}).width;
    // Centres the badge with 5 to spare on each side of the text. On a width of 400, a text 80
    // wide gives x = 155 and a width of 90.
    timeLabel_->setFrame({{(width - text - 10) / 2, 10}, {text + 10, 20}});
    timeLabel_->setText(dateTime_);
}

void ArticleCardCell::setBoxHeight(double height)
{
    // The card becomes data source and delegate on the first call, not in the constructor, where
    // shared_from_this() is not yet usable.
    if (!tableView_->dataSource()) {
        auto self = std::static_pointer_cast<ArticleCardCell>(shared_from_this());
        tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
        tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    }
    auto box = backView_->frame();
    box.size.height = height;
    backView_->setFrame(box);
    tableView_->setFrame({{0, 0}, {box.size.width, height}});
    tableView_->reloadData();
}
