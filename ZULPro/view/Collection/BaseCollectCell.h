#pragma once
// The common part of a favourite's row: the sender's avatar and name, the time, a separator,
// and the "Collect from" line that only the detail screen shows. One subclass per show kind
// draws the content from the favourite's layout record; the owner sets the mode first (list or
// detail), then the record.
#include <memory>
#include <string>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIRichLabel.h"
#include "oskit/ui/UITableViewCell.h"

class CollectCellFrame;
namespace oskit::board {
class BoardImageView;
}

class BaseCollectCell : public oskit::ui::UITableViewCell, public oskit::ui::UIRichLabelDelegate {
    OSKIT_CLASS(BaseCollectCell, oskit::ui::UITableViewCell)

public:
    // Per-item views carry tags from here on; a new lay-out removes them first.
    static constexpr long ITEM_TAG = 100;

    BaseCollectCell(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);
    ~BaseCollectCell() override;

    void setListOrDetail(bool list) { listOrDetail_ = list; }
    bool listOrDetail() const { return listOrDetail_; }
    // Lays the row out for the favourite of the record.
    virtual void setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame);
    const std::shared_ptr<CollectCellFrame>& cellFrame() const { return cellFrame_; }

    const std::shared_ptr<oskit::ui::UILabel>& timeLabel() const { return timeBtn_; }
    const std::shared_ptr<oskit::ui::UILabel>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<oskit::ui::UIImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<oskit::ui::UILabel>& sourceLabel() const { return sourceLabel_; }

    // Web and mail addresses and phone numbers in the texts open through the system.
    void richLabel_didSelectLink_withType(oskit::ui::UIRichLabel& label, const std::string& link,
                                          oskit::ui::UIRichLinkType type) override;

    static double screenWidth();

protected:
    void removeNotNeedView();
    // Detail mode shows where the favourite came from instead of the time, at the y given.
    void showModeWithSourceAt(double y, double width);
    // Shows a picture's thumbnail, animated when it is a GIF's frames, or the still picture.
    static void showThumbnail(oskit::ui::UIImageView& view, const std::shared_ptr<oskit::ui::UIImage>& picture);
    // The rounded view a picture or video favourite shows in, filled edge to edge and open to taps.
    static std::shared_ptr<oskit::board::BoardImageView> makeMediaView();
    // A label that draws favourite text the way the layout record measured it.
    std::shared_ptr<oskit::ui::UIRichLabel> makeTextLabel();

private:
    void showSender();

    bool listOrDetail_ = true;
    std::shared_ptr<CollectCellFrame> cellFrame_;
    std::shared_ptr<oskit::ui::UILabel> timeBtn_;
    std::shared_ptr<oskit::ui::UIImageView> iconView_;
    std::shared_ptr<oskit::ui::UILabel> nameLabel_;
    std::shared_ptr<oskit::ui::UILabel> sourceLabel_;
};
