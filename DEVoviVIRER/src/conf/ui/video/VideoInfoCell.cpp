/*
 * Shows one list row as icon, name and check mark in the cell's content view. The setters write
 * straight into these subviews, and the check mark's hidden flag is itself the selection state.
 * Layout pins the icon to the left and the mark to the right, then gives the name what is left
 * between them.
 */
#include "DEVoviVIRER/src/conf/ui/video/VideoInfoCell.h"

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"

using namespace oskit::ui;

namespace {
constexpr double kVideoInfoCellIconSide = 30;
constexpr double kVideoInfoCellCheckSide = 24;
constexpr double kVideoInfoCellMargin = 10;
}  // namespace

// The constructor registers the cell under this same string, so a table must dequeue with it to
// get cells back for reuse.
const std::string& VideoInfoCell::identifier() {
  static const std::string kIdentifier = "VideoInfoCell";
  return kIdentifier;
}

VideoInfoCell::VideoInfoCell() : UITableViewCell(UITableViewCellStyle::defaultStyle, identifier()) {
  _imageViewHead = std::make_shared<UIImageView>();
  _imageViewHead->setContentMode(UIViewContentMode::scaleAspectFit);
  _nameLabel = std::make_shared<UILabel>();
  _nameLabel->setTextColor(UIColor::whiteColor());
  // A participant's video name: a long one is cut.
  _nameLabel->setExpectsTruncation(true);
  _selectedImage = std::make_shared<UIImageView>(DEVoviVIRERBundleImage("ic_video_list_mutil_selected"));
  _selectedImage->setContentMode(UIViewContentMode::scaleAspectFit);
  _selectedImage->setHidden(true);
  // The casts give the braced list a single element type, which the loop needs to deduce it.
  for (const auto& view : {std::static_pointer_cast<UIView>(_imageViewHead), std::static_pointer_cast<UIView>(_nameLabel),
                           std::static_pointer_cast<UIView>(_selectedImage)}) {
    contentView()->addSubview(view);
  }
}

void VideoInfoCell::setName(const std::string& aName) {
  _nameLabel->setText(aName);
  _nameLabel->setTextColor(UIColor::whiteColor());
}

void VideoInfoCell::setBSelect(bool aSelect) { _selectedImage->setHidden(!aSelect); }

// Leaves _headType alone, so a caller that sets the icon by name does not change headType().
void VideoInfoCell::setHeadIcon(const std::string& aImageName) {
  _headIconName = aImageName;
  _imageViewHead->setImage(aImageName.empty() ? nullptr : DEVoviVIRERBundleImage(aImageName));
}

// A value outside the three cases is stored, but the icon stays as it was.
void VideoInfoCell::setHeadType(uint16_t aType) {
  _headType = aType;
  switch (aType) {
    case kHeadHost: setHeadIcon("ic_list_pc_host"); break;
    case kHeadPresenter: setHeadIcon("ic_list_pc_presenter"); break;
    case kHeadVideo: setHeadIcon("ic_video_list_mutil"); break;
    default: break;
  }
}

void VideoInfoCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGSize size = contentView()->bounds().size;
  _imageViewHead->setFrame({{kVideoInfoCellMargin, (size.height - kVideoInfoCellIconSide) / 2},
                            {kVideoInfoCellIconSide, kVideoInfoCellIconSide}});
  const double nameX = 2 * kVideoInfoCellMargin + kVideoInfoCellIconSide;
  const double checkX = size.width - kVideoInfoCellMargin - kVideoInfoCellCheckSide;
  // With a content width of 320 the name starts at 50 and the mark at 286, which leaves 286 - 10 -
  // 50 = 226. The lower bound of 0 keeps a narrow row from giving a negative width.
  _nameLabel->setFrame({{nameX, 0}, {std::max(0.0, checkX - kVideoInfoCellMargin - nameX), size.height}});
  _selectedImage->setFrame({{checkX, (size.height - kVideoInfoCellCheckSide) / 2},
                            {kVideoInfoCellCheckSide, kVideoInfoCellCheckSide}});
}
