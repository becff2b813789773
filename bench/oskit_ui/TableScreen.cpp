/*
 * Builds a phone screen around a long table: a tab bar with an empty navigation stack and a second
 * one whose root is the table's controller. show() wires the controllers together, puts them in a
 * window and forces a layout, so callers can use the table at once. Loading the view creates the
 * table and names the controller as its data source; the table then asks it for cells, which are
 * reused as rows change.
 */
#include "TableScreen.h"

#include <string>

#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

std::shared_ptr<TableScreen> TableScreen::show(long rows, std::shared_ptr<UIWindow>& window) {
  UIScreen::mainScreen().setSize({375, 667}, 2);
  auto screen = std::make_shared<TableScreen>(rows);
  screen->setTitle("Contacts");
  auto nav = std::make_shared<UINavigationController>(screen);
  nav->navigationBar()->setBarTintColor(UIColor::colorWithRGBHex(0x1B6ACD));
  nav->navigationBar()->setTitleTextAttributes(UIFont::boldSystemFontOfSize(17), UIColor::whiteColor());
  nav->setTabBarItem(std::make_shared<UITabBarItem>("Contacts", nullptr, 1));
  auto message = std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
  message->setTabBarItem(std::make_shared<UITabBarItem>("Message", nullptr, 0));
  message->tabBarItem()->setBadgeValue("99+");
  auto tabs = std::make_shared<UITabBarController>();
  tabs->setViewControllers({message, nav});
  // Selects the second entry, the stack with the table.
  tabs->setSelectedIndex(1);
  // Handed out through the parameter, so the caller decides how long the window lives.
  window = std::make_shared<UIWindow>();
  window->setRootViewController(tabs);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  return screen;
}

void TableScreen::viewDidLoad() {
  view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
  table_ = UITableView::create(view()->bounds(), UITableViewStyle::plain);
  table_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  table_->setRowHeight(36);
  // shared_from_this() requires that a shared_ptr already owns the controller, which is why show()
  // uses make_shared.
  table_->setDataSource(std::static_pointer_cast<TableScreen>(shared_from_this()));
  view()->addSubview(table_);
}

std::shared_ptr<UITableViewCell> TableScreen::tableView_cellForRowAtIndexPath(UITableView& table, NSIndexPath ip) {
  // Null means no cell is free for reuse. A new one gets the same identifier, or it could not be
  // found here later.
  auto cell = table.dequeueReusableCellWithIdentifier("contact");
  if (!cell) {
    cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::value1, "contact");
    cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
  }
  // Both texts are set on every call, because a reused cell still shows its former row. Row 4
  // reads "Contact number 4" with "研发部".
  cell->textLabel()->setText(ip.row % 3 == 0 ? "张伟 Zhang Wei " + std::to_string(ip.row)
                                               : "Contact number " + std::to_string(ip.row));
  cell->detailTextLabel()->setText(ip.row % 2 ? "Sales" : "研发部");
  return cell;
}
