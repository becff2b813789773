/*
 * Each alert reads its own switch from the shared UserConfig when called, then uses the same
 * system-sound call; vibration is just another sound ID.
 */
#include "ZULPro/view/message/NewMessageAlert.h"

#include "ZULPro/common/UserConfig.h"

void NewMessageAlert::messageNotifyBySound()
{
    if (UserConfig::sharedInstance()->beepOnNewMsg()) {
        oskit::device::AudioServices::AudioServicesPlaySystemSound(NEW_MESSAGE_SOUND);
    }
}

void NewMessageAlert::messageNotifyByVibrate()
{
    if (UserConfig::sharedInstance()->vibrateOnNewMsg()) {
        oskit::device::AudioServices::AudioServicesPlaySystemSound(oskit::device::kSystemSoundID_Vibrate);
    }
}
