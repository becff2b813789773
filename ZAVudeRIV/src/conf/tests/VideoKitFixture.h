/*
 * Builds the shared video model on recording parts before each test and takes it down afterwards.
 * The model, the GL factory and the phone's state are process-wide, so what one test changes would
 * otherwise reach the next.
 */
#pragma once
// The video kit's pieces on a recording engine, a recording GL and a recording conference, on the
// virtual clock.
#include <gtest/gtest.h>

#include <memory>

#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModel.h"
#include "ZAVudeRIV/src/conf/tests/VideoKitFakes.h"
#include "oskit/device/AVCaptureDevice.h"
#include "oskit/device/CMMotionManager.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/gles/EAGLContext.h"
#include "oskit/gles/RecordingGLES2.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIView.h"

namespace video_kit_test {

class VideoKitFixture : public ::testing::Test {
 protected:
  VideoKitFixture() {
    ResetPhone();
    // Set before the model is created, so that a GL context made from then on gets the recording
    // backend.
    oskit::gles::EAGLContext::setBackendFactory([] { return std::make_unique<oskit::gles::RecordingGLES2>(); });
    TBUIVideoModel::shareInstanceWithEngine(RecordingEngine(calls));
  }
  ~VideoKitFixture() override {
    // The model goes first, then the work it left in the queue is run, and only then is the GL
    // factory removed. The members still exist throughout.
    TBUIVideoModel::releaseInstance();
    oskit::MainQueue::runUntilIdle();
    oskit::gles::EAGLContext::setBackendFactory(nullptr);
    ResetPhone();
  }
  static void ResetPhone() {
    oskit::device::AVCaptureDevice::resetDevices();
    oskit::device::CMMotionManager::resetSensors();
    oskit::device::UIDevice::currentDevice().setOrientation(oskit::device::UIDeviceOrientation::portrait);
    oskit::ui::UIApplication::sharedApplication().setStatusBarOrientation(oskit::ui::UIInterfaceOrientation::portrait);
  }
  static void Landscape() {
    // Turns the status bar only; the device orientation stays portrait.
    oskit::ui::UIApplication::sharedApplication().setStatusBarOrientation(
        oskit::ui::UIInterfaceOrientation::landscapeRight);
  }
  ConfVideoMoudle& Glue() { return *TBUIVideoModel::shareInstance()->confVideoModule(); }

  oskit::VirtualClockScope clock;
  // Initialised before the constructor's body, which passes it to the engine factory.
  std::shared_ptr<EngineCalls> calls = std::make_shared<EngineCalls>();
  RecordingVideoContext conference;
  std::shared_ptr<oskit::ui::UIView> parent = oskit::ui::UIView::create(oskit::ui::CGRect{0, 0, 320, 480});
  std::shared_ptr<oskit::ui::UIView> otherParent = oskit::ui::UIView::create(oskit::ui::CGRect{0, 0, 320, 480});
};

}  // namespace video_kit_test
