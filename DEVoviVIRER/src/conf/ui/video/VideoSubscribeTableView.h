/*
 * Holds the items to show, a switch for taps and a pointer to the outside delegate, and answers
 * the table's questions from them. The owner creates it through initWithStyle, sets the delegate,
 * and calls reloadData after each new list. Selection lives in the items and not in the table, so
 * it survives a reload as long as the same items are passed in.
 */
#pragma once
// The list of open remote videos in the subscription panel; a tap on a row that is not watched
// yet asks to watch it. Its own delegate and data source.
#include <memory>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/video/ConfVideosInfoItem.h"
#include "oskit/ui/UITableView.h"

class VideoSubTableViewDelegate;
struct TBUserInfo;

// The two extra bases let the table be passed to itself as data source and delegate.
class VideoSubscribeTableView : public oskit::ui::UITableView,
                                public oskit::ui::UITableViewDataSource,
                                public oskit::ui::UITableViewDelegate {
  OSKIT_CLASS(VideoSubscribeTableView, UITableView)

 public:
  static constexpr oskit::ui::CGFloat kRowHeight = 44;

  // Use this rather than the constructor: it also connects the table to its own callbacks.
  static std::shared_ptr<VideoSubscribeTableView> initWithStyle();
  VideoSubscribeTableView();

  bool bEnableSelect() const { return _bEnableSelect; }
  // Affects taps only; rows are still filled and their check marks still drawn while it is off.
  void setBEnableSelect(bool aEnable) { _bEnableSelect = aEnable; }
  const std::vector<ConfVideosInfoItem::Ptr>& videoList() const { return _videoList; }
  // Stores the list without redrawing. Until reloadData runs, the table may still ask for rows of
  // the former list, which the row callbacks check for.
  void setVideoList(std::vector<ConfVideosInfoItem::Ptr> aList) { _videoList = std::move(aList); }
  const std::vector<std::shared_ptr<TBUserInfo>>& confUsersArr() const { return _confUsersArr; }
  void setConfUsersArr(std::vector<std::shared_ptr<TBUserInfo>> aUsers) { _confUsersArr = std::move(aUsers); }
  VideoSubTableViewDelegate* subTableDelegate() const { return _subTableDelegate; }
  // Not owned: the delegate must outlive the table or be reset to null first.
  void setSubTableDelegate(VideoSubTableViewDelegate* aDelegate) { _subTableDelegate = aDelegate; }

  // UITableViewDataSource, UITableViewDelegate
  long numberOfSectionsInTableView(oskit::ui::UITableView& aTableView) override { return 1; }
  long tableView_numberOfRowsInSection(oskit::ui::UITableView& aTableView, long aSection) override;
  std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& aTableView,
                                                                              oskit::ui::NSIndexPath aIndexPath) override;
  oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& aTableView,
                                                       oskit::ui::NSIndexPath aIndexPath) override {
    return kRowHeight;
  }
  // Fills the cell with the check mark, role icon and name of its row.
  void tableView_willDisplayCell_forRowAtIndexPath(oskit::ui::UITableView& aTableView, oskit::ui::UITableViewCell& aCell,
                                                   oskit::ui::NSIndexPath aIndexPath) override;
  void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& aTableView, oskit::ui::NSIndexPath aIndexPath) override;

 private:
  bool _bEnableSelect = true;
  std::vector<ConfVideosInfoItem::Ptr> _videoList;
  std::vector<std::shared_ptr<TBUserInfo>> _confUsersArr;
  VideoSubTableViewDelegate* _subTableDelegate = nullptr;
};
