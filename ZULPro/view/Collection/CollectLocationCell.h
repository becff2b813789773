#pragma once
// The row of a location favourite: a map picture with the place's name and address; a tap on any of
// them raises SIGNAL_LOCATION_CLICK with the location text (latitude;longitude;info;name).
#include <memory>
#include <string>

#include "ZULPro/view/Collection/BaseCollectCell.h"

class CollectLocationCell : public BaseCollectCell {
    OSKIT_CLASS(CollectLocationCell, BaseCollectCell)

public:
    using BaseCollectCell::BaseCollectCell;
    static constexpr const char* SIGNAL_LOCATION_CLICK = "SIGNAL_LOCATION_CLICK";

    const std::string& locContent() const { return locContent_; }
    const std::shared_ptr<oskit::ui::UILabel>& locationName() const { return locationName_; }
    const std::shared_ptr<oskit::ui::UILabel>& locationInfo() const { return locationInfo_; }
    void tapAction();
    void setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame) override;

private:
    void makeViews();

    std::shared_ptr<oskit::ui::UIImageView> locImageView_;
    std::shared_ptr<oskit::ui::UILabel> locationName_;
    std::shared_ptr<oskit::ui::UILabel> locationInfo_;
    std::string locContent_;
};
