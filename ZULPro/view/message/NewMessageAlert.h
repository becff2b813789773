#pragma once
// The new-message sound and vibration, each only while the user's chat preferences allow it.

#include "oskit/device/AudioServices.h"

class NewMessageAlert {
public:
    // The system sound of a new message.
    static constexpr oskit::device::SystemSoundID NEW_MESSAGE_SOUND = 1007;

    static void messageNotifyBySound();
    static void messageNotifyByVibrate();
};
