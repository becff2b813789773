/*
 * Serves as its own data source and delegate over a list of video items. Cells are made or reused
 * in one callback and filled in another, just before display, with roles looked up in the shared
 * user model. A tap moves the selection flag to the tapped item, tells the outside delegate and
 * reloads the rows.
 */
#include "DEVoviVIRER/src/conf/ui/video/VideoSubscribeTableView.h"

#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"
#include "DEVoviVIRER/src/conf/ui/video/VideoInfoCell.h"
#include "DEVoviVIRER/src/conf/ui/video/VideoSubTableViewDelegate.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

using namespace oskit::ui;

// The table is handed to itself as a shared pointer, which does not exist yet inside the
// constructor. A table made without this function has no data source or delegate.
std::shared_ptr<VideoSubscribeTableView> VideoSubscribeTableView::initWithStyle() {
  auto table = std::make_shared<VideoSubscribeTableView>();
  table->setDataSource(table);
  table->setDelegate(table);
  return table;
}

VideoSubscribeTableView::VideoSubscribeTableView() : UITableView(CGRect{}, UITableViewStyle::plain) {
  setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
  setShowsVerticalScrollIndicator(false);
  setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(19 / 255.0, 159 / 255.0, 186 / 255.0, 1));
}

long VideoSubscribeTableView::tableView_numberOfRowsInSection(UITableView&, long) {
  return static_cast<long>(_videoList.size());
}

std::shared_ptr<UITableViewCell> VideoSubscribeTableView::tableView_cellForRowAtIndexPath(UITableView& aTableView,
                                                                                         NSIndexPath) {
  auto cell = aTableView.dequeueReusableCellWithIdentifier(VideoInfoCell::identifier());
  if (!cell) {
    cell = std::make_shared<VideoInfoCell>();
    cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
    cell->setAccessoryType(UITableViewCellAccessoryType::none);
    cell->setBackgroundColor(UIColor::clearColor());
  }
  // Returned without row data: a reused cell still shows its former row until willDisplayCell
  // fills it.
  return cell;
}

void VideoSubscribeTableView::tableView_willDisplayCell_forRowAtIndexPath(UITableView&, UITableViewCell& aCell,
                                                                         NSIndexPath aIndexPath) {
  // The list can be replaced before the table reloads, so a row may point past its end.
  if (aIndexPath.row < 0 || static_cast<size_t>(aIndexPath.row) >= _videoList.size()) return;
  auto* cell = dynamic_cast<VideoInfoCell*>(&aCell);
  if (!cell) return;
  const auto& item = _videoList[static_cast<size_t>(aIndexPath.row)];
  cell->setBSelect(item->bSelect());
  auto* model = KVideoUserModel::shareInstance();
  const auto& context = model->confVideoContext();
  const auto host = model->findUserInfo(context.hostUid());
  const auto presenter = model->findUserInfo(context.presenterUid());
  std::string icon;
  // The host is tested first, so someone who is both host and presenter gets the host icon.
  if (host && item->uid() == host->uid) {
    icon = host->IsMobileClient() ? "ic_list_mobile_host" : "ic_list_pc_host";
  } else if (presenter && item->uid() == presenter->uid) {
    icon = presenter->IsMobileClient() ? "ic_list_mobile_presenter" : "ic_list_pc_presenter";
  }
  // Set even when empty, because a reused cell would otherwise keep the role icon of its former
  // row.
  cell->setHeadIcon(icon);
  cell->setName(item->videoName());
}

void VideoSubscribeTableView::tableView_didSelectRowAtIndexPath(UITableView& aTableView, NSIndexPath aIndexPath) {
  if (!_bEnableSelect) return;
  if (aIndexPath.row < 0 || static_cast<size_t>(aIndexPath.row) >= _videoList.size()) return;
  // A copy of the pointer, not a reference into the list, since the delegate call below may lead
  // to _videoList being replaced.
  const auto item = _videoList[static_cast<size_t>(aIndexPath.row)];
  if (item->bSelect()) return;
  // Clearing all flags first keeps at most one item selected. The delegate is then called while
  // the new item is still unmarked.
  for (const auto& other : _videoList) other->setBSelect(false);
  if (_subTableDelegate) _subTableDelegate->VideoSubTableViewDelegate_selectVideo(item);
  item->setBSelect(true);
  // A row that is off screen may have no cell; the flag on the item is what counts, and the reload
  // shows it.
  if (auto cell = std::dynamic_pointer_cast<VideoInfoCell>(aTableView.cellForRowAtIndexPath(aIndexPath))) {
    cell->setBSelect(true);
  }
  reloadData();
}
