#pragma once
class VSupportView;

class VSupportViewDelegate {
 public:
  virtual ~VSupportViewDelegate() = default;
  // The pane was double-tapped.
  virtual void VSupportViewDelegate_updateRect(VSupportView& aPane) = 0;
};
