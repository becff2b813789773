/*
 * Shows the current meeting's details in a table cell that is built once and kept. The table asks
 * for the cell, which creates the labels and decides on the password row; just before display the
 * texts are read afresh from the shared meeting info and put into the labels. rowTexts does the
 * parsing and formatting apart from the views, and yields empty values for missing or malformed
 * data.
 */
#include "DEVoviVIRER/src/conf/ui/set/ConfSetConfInfoTableViewController.h"

#include <cstdlib>
#include <ctime>

#include "DEVoviVIRER/src/conf/ui/TBMeetingInfo.h"
#include "DEVoviVIRER/src/conf/ui/vc/DEVoviVIRERBundle.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"

using namespace oskit::ui;

namespace conf_set_info {

// The order must match the values array in rowTexts, since both are read with the same index.
constexpr const char* kNameKeys[] = {"menu_conf_topic", "menu_conf_num", "menu_conf_start_date",
                                     "menu_conf_start_time", "menu_conf_docshare_code"};
// Index into the name keys, the values and both label arrays; a change in row order has to be
// followed here.
constexpr size_t kPasswordRow = 4;
// Height 196 instead of the full 5 x 46 = 230, with the same left, top and width as in
// buildInfoCell.
constexpr CGRect kImageFrameWithoutPassword{{30, 24}, {467, 196}};

// Numbers are accepted as well as strings, so a meeting id sent as 123 reads "123". Null, objects
// and arrays give an empty text.
std::string textOf(const Json::Value& value) {
  return value.isString() || value.isNumeric() ? value.asString() : std::string();
}

// A start time in seconds since 1970, in the device's time zone; nothing for a missing time.
std::string localTime(const Json::Value& value, const char* format) {
  std::time_t seconds = 0;
  if (value.isInt64()) {
    seconds = static_cast<std::time_t>(value.asInt64());
  } else if (value.isString()) {
    const std::string text = value.asString();
    char* end = nullptr;
    seconds = static_cast<std::time_t>(std::strtoll(text.c_str(), &end, 10));
    // The whole text must be a number: "12ab" stops at 'a' and is refused. The empty text needs
    // its own test, as the parser stops right at its terminator.
    if (text.empty() || *end != '\0') return {};
  } else {
    return {};
  }
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return {};
  char text[32];
  // strftime returns 0 when the result does not fit and leaves the buffer unspecified, hence the
  // empty string in that case.
  return std::strftime(text, sizeof text, format, &local) ? text : std::string();
}

}  // namespace conf_set_info

std::array<std::pair<std::string, std::string>, ConfSetConfInfoTableViewController::kRowCount>
ConfSetConfInfoTableViewController::rowTexts(const std::string& meetingInfoJson) {
  using namespace conf_set_info;
  Json::Value info = oskit::JsonText::parse(meetingInfoJson).value_or(Json::Value());
  // Lookup by name is valid only on an object or null, so a top-level array or number is replaced
  // by an empty object and all values come out empty.
  if (!info.isObject()) info = Json::Value(Json::objectValue);
  const Json::Value& start = info["meetingStartTime"];
  std::array<std::string, kRowCount> values{textOf(info["meetingTopic"]), textOf(info["meetingId"]),
                                            localTime(start, "%Y-%m-%d"), localTime(start, "%H:%M"),
                                            textOf(info["meetingPassword"])};
  std::array<std::pair<std::string, std::string>, kRowCount> rows;
  for (size_t i = 0; i < kRowCount; ++i) rows[i] = {DEVoviVIRERBundleText(kNameKeys[i]) + ":", values[i]};
  return rows;
}

// The table itself is the root view, and it must exist before viewDidLoad configures it.
void ConfSetConfInfoTableViewController::loadView() {
  tableView_ = UITableView::create(UIScreen::mainScreen().bounds(), UITableViewStyle::plain);
  setView(tableView_);
}

void ConfSetConfInfoTableViewController::viewDidLoad() {
  auto self = std::static_pointer_cast<ConfSetConfInfoTableViewController>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::none);
  tableView_->setScrollEnabled(false);
  auto backPicture = DEVoviVIRERBundleImage("ic_back_arrow");
  // The button takes the picture's size; without a picture its size is zero.
  auto back = std::make_shared<UIButton>(CGRect{{0, 0}, backPicture ? backPicture->size() : CGSize{}});
  back->setBackgroundImage_forState(backPicture, UIControlStateNormal);
  back->addTarget_action_forControlEvents(self, &ConfSetConfInfoTableViewController::selectLeftAction,
                                          UIControlEventTouchUpInside);
  navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(back));
}

void ConfSetConfInfoTableViewController::selectLeftAction() {
  if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::shared_ptr<UITableViewCell> ConfSetConfInfoTableViewController::tableView_cellForRowAtIndexPath(UITableView&,
                                                                                                   NSIndexPath) {
  // The index path is ignored: the same cell object is returned for whatever row is asked.
  if (!confSetConfinfoCell_) buildInfoCell();
  bool showPassword = isShowInvited_;
  // The password row is hidden, not removed, so its labels can still be filled as usual.
  if (!showPassword) confinoimage_->setFrame(conf_set_info::kImageFrameWithoutPassword);
  nameLabels_[conf_set_info::kPasswordRow]->setHidden(!showPassword);
  valueLabels_[conf_set_info::kPasswordRow]->setHidden(!showPassword);
  lines_.back()->setHidden(!showPassword);
  return confSetConfinfoCell_;
}

// Filling here rather than on building means that a kept cell shows the meeting info as it stands
// at each display.
void ConfSetConfInfoTableViewController::tableView_willDisplayCell_forRowAtIndexPath(UITableView&, UITableViewCell&,
                                                                                    NSIndexPath) {
  fillInfoCell();
}

// Five rows of name and value between lines, over a stretched frame picture.
void ConfSetConfInfoTableViewController::buildInfoCell() {
  constexpr CGFloat kLeft = 30, kTop = 24, kWidth = 467, kRowHeight = 46, kNameWidth = 150;
  confSetConfinfoCell_ = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, "ConfSetConfinfoCell");
  confSetConfinfoCell_->setBackgroundColor(UIColor::clearColor());
  confSetConfinfoCell_->setSelectionStyle(UITableViewCellSelectionStyle::none);
  auto& content = *confSetConfinfoCell_->contentView();

  auto frame = DEVoviVIRERBundleImage("bg_meeting_conf_info");
  // The 4-wide borders keep their shape while the middle stretches to the frame.
  if (frame) frame = frame->resizableImageWithCapInsets_resizingMode({4, 4, 4, 4}, UIImageResizingMode::stretch);
  confinoimage_ = std::make_shared<UIImageView>(frame);
  confinoimage_->setFrame({{kLeft, kTop}, {kWidth, kRowHeight * kRowCount}});
  content.addSubview(confinoimage_);

  for (size_t i = 0; i < kRowCount; ++i) {
    // Rows start at 24, 70, 116, 162 and 208.
    CGFloat y = kTop + kRowHeight * i;
    nameLabels_[i] = std::make_shared<UILabel>(CGRect{{kLeft + 15, y}, {kNameWidth, kRowHeight}});
    // Values start at x 195 and are 467 - 150 - 30 = 287 wide, ending at 482, which leaves 15
    // before the frame's right edge at 497.
    valueLabels_[i] = std::make_shared<UILabel>(CGRect{{kLeft + 15 + kNameWidth, y}, {kWidth - kNameWidth - 30, kRowHeight}});
    valueLabels_[i]->setExpectsTruncation(true);
    for (auto* label : {&nameLabels_[i], &valueLabels_[i]}) {
      (*label)->setTextColor(UIColor::whiteColor());
      content.addSubview(*label);
    }
  }
  auto lineColor = DEVoviVIRERBundleImage("ic_more_lineColor");
  // The line colour is read from the picture's first pixel; white stands in when the picture is
  // missing or has no width.
  UIColor color = lineColor && lineColor->pixelWidth() > 0 ? lineColor->colorAtPixel(0, 0) : UIColor::whiteColor();
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Line i lies at the lower edge of row i: the first at 24 + 46 = 70.
    lines_[i] = std::make_shared<UIView>(CGRect{{kLeft, kTop + kRowHeight * (i + 1)}, {kWidth, 0.5}});
    lines_[i]->setBackgroundColor(color);
    content.addSubview(lines_[i]);
  }
}

void ConfSetConfInfoTableViewController::fillInfoCell() {
  // The labels are created together with the cell, so without it there is nothing to fill.
  if (!confSetConfinfoCell_) return;
  auto rows = rowTexts(TBMeetingInfo::shareMeetingInfo().meetingInfoStr());
  for (size_t i = 0; i < kRowCount; ++i) {
    // Name labels are set again as well, since rowTexts returns each name with its value.
    nameLabels_[i]->setText(rows[i].first);
    valueLabels_[i]->setText(rows[i].second);
  }
}
