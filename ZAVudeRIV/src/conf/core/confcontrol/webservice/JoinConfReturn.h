#pragma once
// Reader of the site's "joinConference" reply: the result code, and what the admission gave.
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseReturn.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/JoinInfo.h"

class JoinConfReturn : public BaseReturn {
 public:
  const JoinInfo& joinConfo() const { return _joinConfo; }

  void didStartElement(const std::string& aName, const oskit::XmlAttributes& aAttributes) override;
  void didEndElement(const std::string& aName) override;

 protected:
  const char* readerName() const override { return "JoinConfReturn"; }

 private:
  JoinInfo _joinConfo;
};
