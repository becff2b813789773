#pragma once
// Reader of the site's "createConference" reply: the result code, the new meeting's number and
// its configuration.
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseReturn.h"

class CreateConfRetrun : public BaseReturn {
 public:
  const std::string& meetingId() const { return _meetingId; }
  const std::string& meetingConfig() const { return _meetingConfig; }
  // <CreateConfRetrun: 0x…,"meetingId meetingConfig">
  std::string description() const;

  void didStartElement(const std::string& aName, const oskit::XmlAttributes& aAttributes) override;
  void didEndElement(const std::string& aName) override;

 protected:
  const char* readerName() const override { return "CreateConfRetrun"; }

 private:
  std::string _meetingId;
  std::string _meetingConfig;
};
