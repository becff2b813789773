#pragma once
// Reader of a classroom's invitation list ("roomList" of "roomInfo" entries): each invited
// student becomes a roster placeholder marked as invited.
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseReturn.h"

class InviteStudentsRet : public BaseReturn {
 public:
  const std::vector<std::shared_ptr<TBUserInfo>>& inviteStudents() const { return _inviteStudents; }

  void didStartElement(const std::string& aName, const oskit::XmlAttributes& aAttributes) override;
  void didEndElement(const std::string& aName) override;

 protected:
  const char* readerName() const override { return "InviteStudentsRet"; }

 private:
  void takeStudentField(const std::string& aName, const std::string& aText);

  std::vector<std::shared_ptr<TBUserInfo>> _inviteStudents;
  bool _listStarted = false;                 // entries outside a "roomList" are not kept
  std::shared_ptr<TBUserInfo> _student;      // the entry being read
};
