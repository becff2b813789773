#pragma once
// The model behind the roster kit: owns the roster of the current conference context.
#include <memory>

class ConferenceContext;
class ConfUsersContext;

class ConfUserListModule {
 public:
  // The context is not kept alive by the roster and must outlive it.
  static std::shared_ptr<ConfUserListModule> initWithConfModule(ConferenceContext* confModule);

  const std::shared_ptr<ConfUsersContext>& confUserContext() const { return confUserContext_; }

 private:
  std::shared_ptr<ConfUsersContext> confUserContext_;
};
