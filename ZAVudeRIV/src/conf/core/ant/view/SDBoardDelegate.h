#pragma once
// Told when the part of the page on the board changed after the user zoomed or scrolled.

class ShareDataBoardView;

class SDBoardDelegate {
 public:
  virtual ~SDBoardDelegate() = default;
  virtual void boardContentRectChanged(ShareDataBoardView& board) {}
};
