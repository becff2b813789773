#pragma once
// What the roster view asks of the roster kit.
class UserListTableViewDelegate {
 public:
  virtual ~UserListTableViewDelegate() = default;
  // The own camera was just requested (true) or stopped (false).
  virtual void UserListTableViewDelegate_showLocalVideo(bool aShow) {}
};
