// The voice player of the shared manager: playback, the output route and the proximity sensor.
#include "ZULPro/view/message/voice/MultimediaManager.h"

#include <any>

#include "ZULPro/common/UserConfig.h"
#include "ZULPro/view/message/voice/VoiceAlert.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/UIDevice.h"

using oskit::device::AVAudioSession;
using oskit::device::UIDevice;

// Each call builds a new player. The order matters: the old playback is stopped and the session
// made active before the file is opened, and the sensor is switched on only for a player that
// could be prepared.
void MultimediaManager::playRecordUrl(const std::string& url)
{
    playSoundStop();
    auto& session = AVAudioSession::sharedInstance();
    session.setCategory(AVAudioSession::AVAudioSessionCategoryPlayback);
    session.setActive(true);
    std::string error;
    mAudioPlayer = oskit::device::AVAudioPlayer::initWithContentsOfURL(url, error);
    if (!mAudioPlayer || !mAudioPlayer->prepareToPlay()) {
        // Dropped before the delegate is told, so that a playback started from that call is not
        // thrown away here.
        dropPlayer();
        tellPlayer(&PlayerDelegate::recorderDidFailPlay);
        return;
    }
    mAudioPlayer->setDelegate(std::weak_ptr<oskit::device::AVAudioPlayerDelegate>(shared_from_this()));
    // The observer is in place before monitoring begins, so that the first change of the sensor is
    // heard.
    _addSensorNotification();
    UIDevice::currentDevice().setProximityMonitoringEnabled(true);
    _setAvaudioSessionWithEarphoneMode_andProximity(UserConfig::sharedInstance()->earphoneMode(), proximity);
    if (mAudioPlayer->play()) {
        tellPlayer(&PlayerDelegate::recorderDidStartPlay);
        return;
    }
    VoiceAlert::show(VoiceAlert::L("Alert"), std::nullopt, VoiceAlert::L("OK"));
    // With the player gone, playSoundStop has nothing to stop and goes straight on to the sensor.
    dropPlayer();
    playSoundStop();  // lets the sensor go, so that the screen does not darken at the ear for nothing
}

bool MultimediaManager::isPlaying() const { return mAudioPlayer && mAudioPlayer->isPlaying(); }

// The sensor part runs even when nothing is playing, since a playback that failed to start has
// already switched the sensor on.
void MultimediaManager::playSoundStop()
{
    if (isPlaying()) {
        mAudioPlayer->stop();
        dropPlayer();
    }
    _removeSensorNotification();
    UIDevice::currentDevice().setProximityMonitoringEnabled(false);
}

// The delegate is told last, because it may start the next clip from that call. Releasing the
// session or dropping the player afterwards would hit the new playback.
void MultimediaManager::audioPlayerDidFinishPlaying_successfully(oskit::device::AVAudioPlayer&, bool)
{
    proximity = false;
    _removeSensorNotification();
    UIDevice::currentDevice().setProximityMonitoringEnabled(false);
    _setAvaudioSessionWithEarphoneMode_andProximity(UserConfig::sharedInstance()->earphoneMode(), false);
    AVAudioSession::sharedInstance().setActive(false);
    dropPlayer();
    tellPlayer(&PlayerDelegate::recorderDidStopPlay);
}

// With the earpiece setting off, the sensor decides: near gives the earpiece, away gives the
// loudspeaker. With the setting on, the sensor makes no difference.
void MultimediaManager::_setAvaudioSessionWithEarphoneMode_andProximity(bool earphone, bool near)
{
    // Play-and-record sends the sound to the earpiece.
    AVAudioSession::sharedInstance().setCategory(earphone || near ? AVAudioSession::AVAudioSessionCategoryPlayAndRecord
                                                                  : AVAudioSession::AVAudioSessionCategoryPlayback);
}

void MultimediaManager::sensorStateChange()
{
    // Kept as well as applied, because playRecordUrl reads it when it picks the route.
    proximity = UIDevice::currentDevice().proximityState();
    _setAvaudioSessionWithEarphoneMode_andProximity(UserConfig::sharedInstance()->earphoneMode(), proximity);
}

void MultimediaManager::_addSensorNotification()
{
    // Keeps the observer single: a second one would overwrite the stored id, and the first could
    // then no longer be removed.
    _removeSensorNotification();
    std::weak_ptr<MultimediaManager> weak = shared_from_this();
    sensorObservation_ = oskit::NotificationCenter::defaultCenter().addObserver(
        UIDevice::UIDeviceProximityStateDidChangeNotification, [weak](const oskit::Notification&) {
            if (auto self = weak.lock()) self->sensorStateChange();
        });
}

void MultimediaManager::_removeSensorNotification()
{
    if (!sensorObservation_) return;
    oskit::NotificationCenter::defaultCenter().removeObserver(*sensorObservation_);
    sensorObservation_.reset();
}

void MultimediaManager::dropPlayer()
{
    // Detached before the release, so that a late callback from this player is not taken for the
    // end of the next clip.
    if (mAudioPlayer) mAudioPlayer->setDelegate({});
    mAudioPlayer.reset();
}

void MultimediaManager::tellPlayer(void (PlayerDelegate::*event)(const std::shared_ptr<Message>&))
{
    // The pointer form of any_cast gives null instead of throwing. The type must match exactly: a
    // custom object holding a shared_ptr to another type, even one derived from Message, counts as
    // no message, and the event is not sent.
    const auto* message = std::any_cast<std::shared_ptr<Message>>(&customObject());
    auto delegate = playerDelegate_.lock();
    if (message && *message && delegate) ((*delegate).*event)(*message);
}
