/*
 * Builds the shared pieces of the sign-in forms: the table, its cells and the footer button. The
 * header's template formTable gets a configured table from makeFormTable and then makes the
 * calling board its data source and delegate. That board calls formCell for each row and adds its
 * own label or field to the emptied cell.
 */
#include "ZULPro/view/login/LoginFormLook.h"

#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/UITableViewIOS11Extension.h"
#include "oskit/ui/UIButton.h"

using namespace oskit::ui;

std::shared_ptr<UITableView> LoginFormLook::makeFormTable(CGRect frame)
{
    auto table = UITableViewIOS11Extension::initWithFrame_style(frame, UITableViewStyle::plain);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    table->setBackgroundView(nullptr);
    table->setBackgroundColor(UIColor::clearColor());
    table->setScrollEnabled(false);
    return table;
}

std::shared_ptr<UITableViewCell> LoginFormLook::formCell(UITableView& table, const std::string& identifier,
                                                         bool keepTextLabel)
{
    // A reused cell still holds the views of the row it last showed, so it is emptied below before
    // the caller adds new ones.
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, identifier);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
    // With keepTextLabel false this is null, which matches no subview, so everything is removed.
    const UIView* kept = keepTextLabel ? cell->textLabel().get() : nullptr;
    // The list is held in a local, so removing views does not disturb the loop.
    const auto subviews = cell->contentView()->subviews();
    for (const auto& subview : subviews) {
        if (subview.get() != kept) subview->removeFromSuperview();
    }
    return cell;
}

std::shared_ptr<UIView> LoginFormLook::footerWithButton(CGFloat width, CGFloat height, const std::string& title,
                                                        std::function<void()> action)
{
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, width, height));
    // The button ends at 24 + 37 = 61, so a footer lower than that does not contain it. A width of
    // 320 gives a button of 288.
    auto button = std::make_shared<UIButton>(CGRectMake(16, 24, width - 32, 37));
    button->setBackgroundColor(AppLook::blueColor());
    button->setTitle_forState(title, UIControlStateNormal);
    button->layer().cornerRadius = 5;
    button->addTarget_action_forControlEvents([action = std::move(action)](UIControl&) { action(); },
                                              UIControlEventTouchUpInside);
    footer->addSubview(button);
    return footer;
}
