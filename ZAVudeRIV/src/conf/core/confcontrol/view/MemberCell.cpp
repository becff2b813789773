/*
 * Builds and lays out one roster row and passes its button presses to a delegate. The constructor
 * creates the views without frames, and layoutSubviews places them whenever the cell is laid out.
 * The owner sets name, icons, tag and delegate for each participant, as a cell is reused for
 * different rows. A press sends the uid taken from the tag, so the tag has to be set before the
 * buttons are of use.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/view/MemberCell.h"

#include "ZAVudeRIV/src/conf/core/ant/view/ZAVudeRIVBundleImage.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/AVControlDelegate.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

namespace {
constexpr CGFloat kMemberCellIconSide = 24;
constexpr CGFloat kMemberCellButtonSide = 36;
constexpr CGFloat kMemberCellMargin = 10;
}  // namespace

// The constructor and the table's dequeue call share this one string; if they differed, no cell
// would be found for reuse.
const std::string& MemberCell::identifier() {
  static const std::string kIdentifier = "MemberCell";
  return kIdentifier;
}

MemberCell::MemberCell()
    : UITableViewCell(UITableViewCellStyle::defaultStyle, identifier()),
      imageViewHead_(std::make_shared<UIImageView>()),
      nameLabel_(std::make_shared<UILabel>()),
      videoBtn_(std::make_shared<UIButton>()),
      audioBtn_(std::make_shared<UIButton>()),
      verticalViewLeft_(std::make_shared<UIView>()),
      verticalViewRight_(std::make_shared<UIView>()),
      horizionViewBottom_(std::make_shared<UIView>()) {
  nameLabel_->setTextColor(UIColor::whiteColor());
  nameLabel_->setFont(UIFont::systemFontOfSize(15));
  nameLabel_->setExpectsTruncation(true);
  // The buttons reach the cell through a plain pointer: the cell owns them.
  audioBtn_->addTarget_action_forControlEvents([this](UIControl&) { openAudio(); }, UIControlEventTouchUpInside);
  videoBtn_->addTarget_action_forControlEvents([this](UIControl&) { openVideo(); }, UIControlEventTouchUpInside);
  verticalViewLeft_->setBackgroundColor(ZAVudeRIVBundlePatternColor("ic_userList_interval_LineColor"));
  verticalViewRight_->setBackgroundColor(ZAVudeRIVBundlePatternColor("ic_userList_interval_LineColor"));
  horizionViewBottom_->setBackgroundColor(ZAVudeRIVBundlePatternColor("ic_more_lineColor"));
  // The list's element type is spelled out because the views have different classes, from which no
  // common type could be deduced.
  for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
           imageViewHead_, nameLabel_, videoBtn_, audioBtn_, verticalViewLeft_, verticalViewRight_, horizionViewBottom_})
    contentView()->addSubview(view);
}

void MemberCell::setHeadType(const std::string& aImageName) {
  headType_ = aImageName;
  // An empty name must still set a null image, or a reused cell would keep the last participant's
  // role icon.
  imageViewHead_->setImage(aImageName.empty() ? nullptr : ZAVudeRIVBundleImage(aImageName));
}

void MemberCell::setName(const std::string& aName) { nameLabel_->setText(aName); }

void MemberCell::setAudioIcon(const std::string& aImageName) {
  audioIcon_ = aImageName;
  audioBtn_->setImage_forState(aImageName.empty() ? nullptr : ZAVudeRIVBundleMenuIcon(aImageName),
                               UIControlStateNormal);
}

void MemberCell::setVideoIcon(const std::string& aImageName) {
  videoIcon_ = aImageName;
  videoBtn_->setImage_forState(aImageName.empty() ? nullptr : ZAVudeRIVBundleMenuIcon(aImageName),
                               UIControlStateNormal);
}

// The uid is the lower 16 bits of the tag, read at the moment of the press, so a reused cell
// reports its present row. Without a delegate the press is dropped, and the delegate's answer is
// not used.
void MemberCell::openAudio() {
  if (AVdelegate_) AVdelegate_->audioChange(rowUid());
}

void MemberCell::openVideo() {
  if (AVdelegate_) AVdelegate_->videoChange(rowUid());
}

void MemberCell::layoutSubviews() {
  // The base class goes first, so that the content view has its size before it is read below.
  UITableViewCell::layoutSubviews();
  const CGSize size = contentView()->bounds().size;
  const CGFloat middle = size.height / 2;
  imageViewHead_->setFrame({{kMemberCellMargin, middle - kMemberCellIconSide / 2}, {kMemberCellIconSide, kMemberCellIconSide}});
  // From the right: video button, a line, audio button, a line, then the name takes the rest.
  const CGFloat videoX = size.width - kMemberCellButtonSide - kMemberCellMargin;
  // In a row 320 wide the video button starts at 320 - 36 - 10 = 274 and the audio button at 228.
  const CGFloat audioX = videoX - kMemberCellButtonSide - kMemberCellMargin;
  videoBtn_->setFrame({{videoX, middle - kMemberCellButtonSide / 2}, {kMemberCellButtonSide, kMemberCellButtonSide}});
  audioBtn_->setFrame({{audioX, middle - kMemberCellButtonSide / 2}, {kMemberCellButtonSide, kMemberCellButtonSide}});
  // Each line stands in the middle of the 10 point gap left of its button: at 269 and 223 in the
  // same row.
  verticalViewRight_->setFrame({{videoX - kMemberCellMargin / 2, 0}, {1, size.height}});
  verticalViewLeft_->setFrame({{audioX - kMemberCellMargin / 2, 0}, {1, size.height}});
  const CGFloat nameX = kMemberCellMargin * 2 + kMemberCellIconSide;
  // The name starts at 44 and gets 228 - 10 - 44 = 174 points there. Below a width of 146 the
  // difference turns negative, and the clamp makes the label zero wide instead.
  nameLabel_->setFrame({{nameX, 0}, {std::max<CGFloat>(0, audioX - kMemberCellMargin - nameX), size.height}});
  horizionViewBottom_->setFrame({{0, size.height - 1}, {size.width, 1}});
}
