/*
 * Keeps one shared meeting record, made on first use and never freed.
 */
#include "DEVoviVIRER/src/conf/ui/TBMeetingInfo.h"

TBMeetingInfo& TBMeetingInfo::shareMeetingInfo() {
  static TBMeetingInfo* info = new TBMeetingInfo();
  return *info;
}
