#pragma once
// The conference screen's top bar: the toolbar kit's buttons laid out from the right, the "more"
// button at the right end, the logo and the meeting topic, and a badge counting the videos.
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIView.h"

class ConfMenuDelegate;
class TBUIConfToolbarModuleKit;

class ConfMenuContext : public std::enable_shared_from_this<ConfMenuContext> {
 public:
  static constexpr long kMoreButtonTag = 10;
  // The button that carries the video count badge.
  static constexpr long kVideoButtonTag = 1;
  static constexpr oskit::ui::CGFloat kBarHeight = 44;
  static constexpr oskit::ui::CGFloat viewWidth = 40;
  static constexpr oskit::ui::CGFloat viewHeight = 40;
  static constexpr oskit::ui::CGFloat space = (kBarHeight - viewHeight) * 0.5;

  ConfMenuContext() = default;
  ~ConfMenuContext();

  // Builds the bar the width of the long side and adds it to the parent.
  void createMenuParent_DeviceWidth_DeviceHeight(const std::shared_ptr<oskit::ui::UIView>& parent,
                                                 oskit::ui::CGFloat shortSide, oskit::ui::CGFloat longSide);
  // Places the conference toolbar kit's buttons; without the kit the bar keeps only "more".
  void addMenuItem();
  // The same with the buttons given, in the order given.
  void addMenuItems(const std::vector<std::shared_ptr<oskit::ui::UIButton>>& buttons);
  void setMeetingTopic(const std::string& text);
  void updateVideoCountShow(int count);
  void setShowVideoCountLabel(bool show) { showVideoCountLabel_ = show; }
  bool showVideoCountLabel() const { return showVideoCountLabel_; }
  void destroyConfMenu();

  void buttonClick(oskit::ui::UIControl& sender);

  void setConfMenuDelegate(ConfMenuDelegate* delegate) { confMenuDelegate_ = delegate; }
  ConfMenuDelegate* confMenuDelegate() const { return confMenuDelegate_; }

  const std::shared_ptr<oskit::ui::UIView>& topBarView() const { return topBarView_; }
  const std::shared_ptr<oskit::ui::UILabel>& topic() const { return topic_; }
  const std::shared_ptr<oskit::ui::UIButton>& more() const { return more_; }
  const std::shared_ptr<oskit::ui::UILabel>& videoCountLabel() const { return videoCountLabel_; }

 private:
  void addBadgeBeside(const oskit::ui::UIButton& button);

  std::shared_ptr<oskit::ui::UIView> topBarView_;
  std::shared_ptr<oskit::ui::UILabel> topic_;
  std::shared_ptr<oskit::ui::UIButton> more_;
  std::shared_ptr<oskit::ui::UILabel> videoCountLabel_;
  oskit::ui::CGFloat preBtnOffset_ = 0;
  bool showVideoCountLabel_ = false;
  ConfMenuDelegate* confMenuDelegate_ = nullptr;
};
