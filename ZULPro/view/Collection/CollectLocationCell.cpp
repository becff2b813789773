/*
 * Fills a location row from the favourite's stored text, whose parts are separated by semicolons
 * and may be wrapped in location markup. The first call of setCellFrame builds the picture and
 * both labels, and later calls only refill them. The stripped text stays in locContent_, and a tap
 * on one of the three views sends exactly that string with the signal.
 */
#include "ZULPro/view/Collection/CollectLocationCell.h"

#include "IMSDK/model/XJColloect.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UITapGestureRecognizer.h"

using namespace oskit::ui;

namespace {

std::string withoutMarkup(std::string text)
{
    // Each piece is cut out wherever it occurs, so a wrapped "1;2;Road;Park" comes back bare and
    // text without markup comes back unchanged.
    for (const std::string markup : {"<XTF><Location>", "</Location></XTF>"})
        for (auto at = text.find(markup); at != std::string::npos; at = text.find(markup)) text.erase(at, markup.size());
    return text;
}

}  // namespace

void CollectLocationCell::makeViews()
{
    const double width = screenWidth();
    locImageView_ = std::make_shared<UIImageView>(CGRectMake(20, 108.5, 70, 70));
    locImageView_->setImage(UIImage::imageNamed("Location_display"));
    locationName_ = std::make_shared<UILabel>(CGRectMake(95, 108.5, width - 125, 35));
    locationName_->setFont(UIFont::systemFontOfSize(14));
    locationName_->setTag(7);
    locationInfo_ = std::make_shared<UILabel>(CGRectMake(95, 143.5, width - 125, 35));
    locationInfo_->setFont(UIFont::systemFontOfSize(12));
    locationInfo_->setTag(8);
    // The cell owns these views and, through them, the tap closures; a strong pointer captured
    // there would form a cycle and keep the cell alive. shared_from_this also needs a cell already
    // held by a shared_ptr, so this cannot run in the constructor.
    std::weak_ptr<CollectLocationCell> weak = std::static_pointer_cast<CollectLocationCell>(shared_from_this());
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{locImageView_, locationName_, locationInfo_}) {
        if (auto label = std::dynamic_pointer_cast<UILabel>(view)) {
            label->setNumberOfLines(0);
            label->setExpectsTruncation(true);
            label->layer().cornerRadius = 3;
            label->setClipsToBounds(true);
            label->setTextColor(UIColor::blackColor());
        }
        view->setUserInteractionEnabled(true);
        auto tap = std::make_shared<UITapGestureRecognizer>();
        tap->addTarget_action([weak](UIGestureRecognizer&) {
            if (auto cell = weak.lock()) cell->tapAction();
        });
        view->addGestureRecognizer(tap);
        contentView()->addSubview(view);
    }
    setSelectionStyle(UITableViewCellSelectionStyle::none);
}

void CollectLocationCell::setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame)
{
    BaseCollectCell::setCellFrame(std::move(cellFrame));
    if (!locImageView_) makeViews();
    if (!this->cellFrame() || !this->cellFrame()->collect()) return;
    locContent_ = withoutMarkup(this->cellFrame()->collect()->content().value_or(""));
    const auto parts = oskit::TextPieces::split(locContent_, ";");
    // A reused row must not keep the place of the favourite it showed before.
    locationInfo_->setText(parts.size() > 2 ? parts[2] : std::string());
    // The name is the last part and needs at least four: "1;2;Road;Park" shows Road and Park,
    // while "1;2;Road" shows Road with a blank name.
    if (parts.size() >= 4) {
        locationName_->setText(parts.back().empty() ? oskit::L("Sharing location") : parts.back());
    } else {
        locationName_->setText(std::string());
    }
    // Picture and address label both end at 178.5 (108.5 + 70 and 143.5 + 35), so 193 leaves 14.5
    // below them.
    showModeWithSourceAt(193, screenWidth() - 20);
}

void CollectLocationCell::tapAction() { sendUISignal(SIGNAL_LOCATION_CLICK, locContent_); }
