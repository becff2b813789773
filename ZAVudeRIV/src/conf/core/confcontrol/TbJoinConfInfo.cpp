/*
 * Renders the parameters of a join as one log line. The site key, site password, host password and
 * meetingCreatConfDN are left out of it altogether, not masked.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/TbJoinConfInfo.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfLogMasking.h"

namespace {

// An absent text prints as "(null)" and an empty one as nothing, so the log keeps the two apart.
std::string joinInfoText(const std::optional<std::string>& aText) { return aText.value_or("(null)"); }

}  // namespace

std::string TbJoinConfInfo::description() const {
  return "TbJoinConfInfo [meetingId=" + joinInfoText(meetingId) + ", userSequenceId=" + joinInfoText(userSequenceId) +
         ", siteName=" + joinInfoText(siteName) + ", meetingConfig=" + ConfLogMasking::maskedSecret(meetingConfig) +
         ", userDisplayName=" + joinInfoText(userDisplayName) +
         ", meetingPassord=" + ConfLogMasking::maskedSecret(meetingPassword) + ", userName=" + joinInfoText(userName) +
         ",userPwd=" + ConfLogMasking::maskedSecret(userPwd) + ",meetingTopic=" + joinInfoText(meetingTopic) +
         ",  userType=" + std::to_string(userType) + ", headPortrait=" + joinInfoText(headPortrait) + "]";
}
