#pragma once
// A page control whose dots are pictures: "inactive_page_image" marks the current page and
// "active_page_image" the others (the names are the other way round, as the artwork was made).

#include <memory>

#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIPageControl.h"

class GrayPageControl : public oskit::ui::UIPageControl {
public:
    static constexpr long currentDotTag = 20001;
    static constexpr long otherDotTag = 20002;

    explicit GrayPageControl(oskit::ui::CGRect frame = {});

    void setCurrentPage(long page) override;
    void updateDots();

private:
    std::shared_ptr<oskit::ui::UIImage> activeImage_;
    std::shared_ptr<oskit::ui::UIImage> inactiveImage_;
};
