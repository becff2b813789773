// The shared manager's notices: the new-message sound and vibration, and the ring tone.
#include "ZULPro/view/message/voice/MultimediaManager.h"

#include "ZULPro/common/UserConfig.h"
#include "oskit/foundation/AppFolders.h"

using oskit::device::AudioServices;

namespace {
std::string resource(const std::string& name, const std::string& type)
{
    return (oskit::AppFolders::resources() / (name + "." + type)).string();
}
}  // namespace

void MultimediaManager::messageNotifyBySound()
{
    if (!UserConfig::sharedInstance()->beepOnNewMsg()) return;
    // Made once and kept: the sound is the same for every notice.
    if (!newMessageSound_) {
        oskit::device::SystemSoundID sound = 0;
        if (!AudioServices::AudioServicesCreateSystemSoundID(resource("NewMsg", "caf"), sound)) return;
        newMessageSound_ = sound;
    }
    AudioServices::AudioServicesPlaySystemSound(*newMessageSound_);
}

void MultimediaManager::messageNotifyByVibrate()
{
    if (UserConfig::sharedInstance()->vibrateOnNewMsg())
        AudioServices::AudioServicesPlaySystemSound(oskit::device::kSystemSoundID_Vibrate);
}

void MultimediaManager::videoCallingPlay()
{
    std::string error;
    rtcPlayer = oskit::device::AVAudioPlayer::initWithContentsOfURL(resource("calling", "mp3"), error);
    if (!rtcPlayer) return;
    rtcPlayer->play();
    rtcPlayer->setNumberOfLoops(RING_REPEATS);
}

void MultimediaManager::videoCallingStop()
{
    if (rtcPlayer) rtcPlayer->stop();
}
