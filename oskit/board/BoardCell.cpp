/*
 * Runs a cell's one-time setup, with the template's views first and load() after them, and passes
 * new data between the dataWillChange and dataDidChanged hooks.
 */
#include "oskit/board/BoardCell.h"

namespace oskit::board {

void BoardCell::loadTemplateAndViews() {
  if (loaded_) return;
  // Set before the hooks run, so a load() that calls back here does not build the views twice.
  loaded_ = true;
  if (supportForUIResourceLoading()) {
    if (auto tmpl = ViewTemplate::named(UIResourcePath(), UIResourceName())) {
      named_ = tmpl->buildInto(*this);
      templateLoaded_ = true;
    }
  }
  load();
}

void BoardCell::setData(std::any data) {
  if (!dataWillChange(data)) return;
  data_ = std::move(data);
  dataDidChanged();
}

void BoardCell::relayout() {
  setNeedsLayout();
  layoutIfNeeded();
}

std::shared_ptr<ui::UIView> BoardCell::viewNamed(const std::string& name) const {
  auto it = named_.find(name);
  return it == named_.end() ? nullptr : it->second;
}

}  // namespace oskit::board
