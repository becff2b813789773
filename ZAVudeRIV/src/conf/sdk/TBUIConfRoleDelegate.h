#pragma once
// The own uid once joined, and changes of presenter and host.
#include <cstdint>

class TBUIConfRoleDelegate {
 public:
  virtual ~TBUIConfRoleDelegate() = default;
  virtual bool TbConfRole_OnRecvSelf(uint16_t aUid) { return false; }
  virtual bool TbConfRole_OnRecvModifyPresenter_NewUid(uint16_t aOldUid, uint16_t aNewUid) { return false; }
  virtual bool TbConfRole_OnRecvModifyHost_NewHost(uint16_t aOldUid, uint16_t aNewUid) { return false; }
};
