#pragma once

namespace webrtc {

// What LastError() answers after an operation failed.
enum VoEError {
    kVoENoError = 0,
    kVoENotInitialized = 9001,
    kVoEChannelNotValid = 9002,
    kVoETooManyChannels = 9003,
    kVoECodecNotValid = 9004,
    kVoENoSendCodec = 9005,
    kVoETransportAlreadyRegistered = 9007,
    kVoENoTransport = 9008,
    kVoEAudioDeviceFailed = 9009,
    kVoEPacketRejected = 9010,
    kVoENotSupported = 9011,
    kVoEAudioProcessingFailed = 9012,
};

}  // namespace webrtc
