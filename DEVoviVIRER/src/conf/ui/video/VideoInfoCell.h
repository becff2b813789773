#pragma once
// A row of the subscription list: role icon, the video's name and a check mark on the watched one.
#include <cstdint>
#include <memory>
#include <string>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"

class VideoInfoCell : public oskit::ui::UITableViewCell {
  OSKIT_CLASS(VideoInfoCell, UITableViewCell)

 public:
  enum HeadType : uint16_t { kHeadHost = 0, kHeadPresenter = 1, kHeadVideo = 2 };

  static const std::string& identifier();
  VideoInfoCell();

  void setName(const std::string& aName);
  std::string name() const { return _nameLabel->text(); }
  void setBSelect(bool aSelect);
  bool bSelect() const { return !_selectedImage->isHidden(); }
  // A kit picture by name; empty shows none.
  void setHeadIcon(const std::string& aImageName);
  void setHeadType(uint16_t aType);
  uint16_t headType() const { return _headType; }
  const std::string& headIconName() const { return _headIconName; }
  const std::shared_ptr<oskit::ui::UIImageView>& imageViewHead() const { return _imageViewHead; }
  const std::shared_ptr<oskit::ui::UIImageView>& selectedImage() const { return _selectedImage; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<oskit::ui::UIImageView> _imageViewHead;
  std::shared_ptr<oskit::ui::UILabel> _nameLabel;
  std::shared_ptr<oskit::ui::UIImageView> _selectedImage;
  uint16_t _headType = kHeadVideo;
  std::string _headIconName;
};
