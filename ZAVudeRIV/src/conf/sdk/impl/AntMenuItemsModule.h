#pragma once
// The six buttons of the annotation toolbar and the rules that tie their selected and enabled
// states together. The app lays the buttons out; this only makes and keeps them.
#include <cstdint>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/sdk/impl/AntMenuItemsModuleDelegate.h"
#include "oskit/ui/UIButton.h"

class AntMenuItemsModule : public std::enable_shared_from_this<AntMenuItemsModule> {
 public:
  // Button tags, which the click receivers switch on.
  enum Tag : long { kBrush = 1, kEraser = 2, kSet = 3, kArrow = 4, kCleanScreen = 5, kBrowseDocs = 6 };

  // The pen colours by index 1 to 5; other indexes give black.
  static oskit::ui::UIColor penColorOfIndex(uint64_t index);

  std::vector<std::shared_ptr<oskit::ui::UIButton>> createItems(int64_t unused);
  bool destroyItems();

  void setDelegate(std::weak_ptr<AntMenuItemsModuleDelegate> delegate) { delegate_ = std::move(delegate); }

  // The style button's picture and the pen button's selected picture for a colour index 1 to 5.
  void setBtnColor(uint64_t colorIndex);
  void brushBtnColor(uint64_t colorIndex);

  void changeAnnotation(bool on);
  void canReuestAnnotation(bool on);
  void recover();
  bool isAnnotateStatus() const;
  // A simulated tap when the button's selection differs from the wanted one.
  void setBrushSelect(bool selected);
  void setEraserSelect(bool selected);
  void setArrowSelect(bool selected);
  void setArrowNotSelect();

  void p_menuItemClick(oskit::ui::UIControl& sender);

  const std::shared_ptr<oskit::ui::UIButton>& btnBrush() const { return btnBrush_; }
  const std::shared_ptr<oskit::ui::UIButton>& btnEraser() const { return btnEraser_; }
  const std::shared_ptr<oskit::ui::UIButton>& btnSet() const { return btnSet_; }
  const std::shared_ptr<oskit::ui::UIButton>& btnArrow() const { return btnArrow_; }
  const std::shared_ptr<oskit::ui::UIButton>& btnCleanScreen() const { return btnCleanScreen_; }
  const std::shared_ptr<oskit::ui::UIButton>& btnBrowseDocs() const { return btnBrowseDocs_; }

 private:
  struct Pictures {
    const char* normal;
    const char* disabled;
    const char* selected;
    // Which of the three pictures gives the button its size.
    const char* frame;
  };
  std::shared_ptr<oskit::ui::UIButton> makeButton(Tag tag, const Pictures& pictures, bool enabled);
  static void tapWhenSelectionDiffers(const std::shared_ptr<oskit::ui::UIButton>& button, bool selected);

  std::shared_ptr<oskit::ui::UIButton> btnBrush_;
  std::shared_ptr<oskit::ui::UIButton> btnEraser_;
  std::shared_ptr<oskit::ui::UIButton> btnSet_;
  std::shared_ptr<oskit::ui::UIButton> btnArrow_;
  std::shared_ptr<oskit::ui::UIButton> btnCleanScreen_;
  std::shared_ptr<oskit::ui::UIButton> btnBrowseDocs_;
  std::weak_ptr<AntMenuItemsModuleDelegate> delegate_;
};
