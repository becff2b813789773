#pragma once
// One roster row: role icon, name, and the audio and video buttons. The cell's tag holds the
// row's uid; the icons are named pictures of the SDK bundle, kept by name so the row can say
// what it shows.
#include <memory>
#include <string>

#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"

class AVControlDelegate;

class MemberCell : public oskit::ui::UITableViewCell {
  OSKIT_CLASS(MemberCell, UITableViewCell)

 public:
  static constexpr oskit::ui::CGFloat kRowHeight = 44;
  static const std::string& identifier();

  MemberCell();

  // An img picture name; empty clears the icon.
  void setHeadType(const std::string& aImageName);
  const std::string& headType() const { return headType_; }
  void setName(const std::string& aName);
  std::string name() const { return nameLabel_->text(); }
  // menuicon picture names for the buttons' normal state; empty shows none.
  void setAudioIcon(const std::string& aImageName);
  const std::string& audioIcon() const { return audioIcon_; }
  void setVideoIcon(const std::string& aImageName);
  const std::string& videoIcon() const { return videoIcon_; }
  void setAudioEnable(bool aEnabled) { audioBtn_->setEnabled(aEnabled); }
  void setVideoEnable(bool aEnabled) { videoBtn_->setEnabled(aEnabled); }

  const std::shared_ptr<oskit::ui::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<oskit::ui::UIButton>& audioBtn() const { return audioBtn_; }
  const std::shared_ptr<oskit::ui::UIButton>& videoBtn() const { return videoBtn_; }
  AVControlDelegate* AVdelegate() const { return AVdelegate_; }
  void setAVdelegate(AVControlDelegate* aDelegate) { AVdelegate_ = aDelegate; }

  void openAudio();
  void openVideo();
  void layoutSubviews() override;

 private:
  uint16_t rowUid() const { return static_cast<uint16_t>(tag() & 0xFFFF); }

  std::shared_ptr<oskit::ui::UIImageView> imageViewHead_;
  std::shared_ptr<oskit::ui::UILabel> nameLabel_;
  std::shared_ptr<oskit::ui::UIButton> videoBtn_;
  std::shared_ptr<oskit::ui::UIButton> audioBtn_;
  std::shared_ptr<oskit::ui::UIView> verticalViewLeft_;
  std::shared_ptr<oskit::ui::UIView> verticalViewRight_;
  std::shared_ptr<oskit::ui::UIView> horizionViewBottom_;
  AVControlDelegate* AVdelegate_ = nullptr;
  std::string headType_;
  std::string audioIcon_;
  std::string videoIcon_;
};
