#pragma once

// The owner of the document browser: removes and releases it when it is to close.
class closeDocBrowseViewButtonClickDelegate {
 public:
  virtual ~closeDocBrowseViewButtonClickDelegate() = default;
  virtual void closeDocBrowseView() {}
};
