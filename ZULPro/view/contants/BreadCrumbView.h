#pragma once
// The bread-crumb bar of the organisation browser: the path from the root to the current
// department as a row of buttons that scrolls sideways, every entry but the last a blue link
// with an arrow; tapping an earlier entry tells the delegate. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIScrollView.h"

class BreadCrumbViewDataSource {
public:
    virtual ~BreadCrumbViewDataSource() = default;
    virtual std::int64_t numberOfItemsForMenu() = 0;
    virtual std::string horizMenu_titleForItemAtIndex(std::int64_t index) = 0;
    virtual oskit::ui::UIColor backgroundColorForMenu() = 0;
};

class BreadCrumbViewDelegate {
public:
    virtual ~BreadCrumbViewDelegate() = default;
    virtual void horizMenu_itemSelectedAtIndex(std::int64_t index) = 0;
};

class BreadCrumbView : public oskit::ui::UIScrollView {
    OSKIT_CLASS(BreadCrumbView, UIScrollView)

public:
    static constexpr long ITEM_TAG_BASE = 10000;

    explicit BreadCrumbView(oskit::ui::CGRect frame);

    void setDataSource(std::weak_ptr<BreadCrumbViewDataSource> source) { dataSource_ = std::move(source); }
    void setItemSelectedDelegate(std::weak_ptr<BreadCrumbViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void reloadData();
    void setSelectedIndex_animated(std::int64_t index, bool animated);
    void buttonTapped(oskit::ui::UIControl& button);

    std::int64_t itemCount() const { return itemCount_; }
    std::int64_t selectIndex() const { return selectIndex_; }
    std::shared_ptr<oskit::ui::UIButton> itemButton(std::int64_t index);

private:
    std::shared_ptr<oskit::ui::UIButton> makeItem(std::int64_t index, const std::string& title, double& x);
    static void showAsLink(oskit::ui::UIButton& button, double titleWidth);
    void selectItem(std::int64_t index);

    std::weak_ptr<BreadCrumbViewDataSource> dataSource_;
    std::weak_ptr<BreadCrumbViewDelegate> delegate_;
    std::int64_t itemCount_ = 0;
    std::int64_t selectIndex_ = -1;
};
