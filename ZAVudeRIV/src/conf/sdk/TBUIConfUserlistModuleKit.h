#pragma once
// The roster as the app and the UI kit see it: role and participant queries, and the roster view
// placed in a parent view of the caller's choosing (the caller sizes it).
#include <cstdint>
#include <memory>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

namespace oskit::ui {
class UIView;
}
class ConfUserListTableView;
class TBUIConfUserlistDelegate;

class TBUIConfUserlistModuleKit {
 public:
  virtual ~TBUIConfUserlistModuleKit() = default;

  // Null removes and releases the view.
  virtual void setConfUserlistViewParentView(const std::shared_ptr<oskit::ui::UIView>& aParent) = 0;
  // None before the first placement and after removal.
  virtual std::shared_ptr<ConfUserListTableView> confUserlistView() = 0;
  virtual bool isSelfHost() = 0;
  virtual bool isSelfPresenter() = 0;
  virtual bool isHostByUid(uint16_t aUid) = 0;
  virtual bool isPresenterByUid(uint16_t aUid) = 0;
  virtual std::shared_ptr<TBUserInfo> userInfoByUid(uint16_t aUid) = 0;
  // Not owned.
  virtual TBUIConfUserlistDelegate* tbUIConfUserlistDelegate() = 0;
  virtual void setTbUIConfUserlistDelegate(TBUIConfUserlistDelegate* aDelegate) = 0;
};
