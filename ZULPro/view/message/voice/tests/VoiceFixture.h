/*
 * Gives the voice tests a common start and a clean end: a logged-in user, an existing upload
 * folder, a tone as microphone input and time that moves only when a test advances it. The
 * manager, the devices and the session are shared by the process, so TearDown resets them for the
 * next test. A subclass that overrides SetUp or TearDown has to call the one here as well.
 */
#pragma once
// A signed-in account on a virtual clock with a fresh microphone, audio session and call
// centre, and a tone file for the microphone to hear.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/device/AVAudioRecorder.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/AudioFileCodec.h"
#include "oskit/device/AudioInputDevice.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"

class VoiceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserName("alice");
        LoginModel::sharedInstance()->setLoginInfo(info);
        const auto archive = ArchiveManager::sharedManager();
        archive->makeSurePathExists(archive->absoluteDocPath());
        oskit::device::AudioInputDevice::shared().setInputFile(toneFile(3));
    }

    void TearDown() override
    {
        // Work still queued runs before the resets, so that it does not reach into the state of
        // the next test.
        oskit::MainQueue::runUntilIdle();
        MultimediaManager::sharedManager()->reset();
        oskit::device::AudioInputDevice::shared().reset();
        oskit::device::AVAudioSession::sharedInstance().reset();
        oskit::device::AVAudioRecorder::reset();
    }

    // A 440 Hz tone at half scale lasting the given seconds, at 22,050 Hz.
    static std::string toneFile(int seconds)
    {
        oskit::device::AudioSamples tone{22050, {}};
        for (int i = 0; i < 22050 * seconds; ++i)
            tone.mono.push_back(static_cast<std::int16_t>(16384 * std::sin(2 * M_PI * 440 * i / 22050.0)));
        const auto path = (oskit::AppFolders::home() / ("tone" + std::to_string(seconds) + ".wav")).string();
        EXPECT_TRUE(oskit::device::AudioFileCodec::writeWavFile(tone, path));
        return path;
    }

    static std::string uploads() { return ArchiveManager::sharedManager()->absoluteDocPath(); }

    // Counted in microseconds, whereas the tests advance the main queue in milliseconds. As a
    // member it is in force from before SetUp until after TearDown.
    oskit::VirtualClockScope clock{1'704'067'205'000'000};  // 2024-01-01 00:00:05 UTC
};
