/*
 * Puts process-wide device state back to its starting point around each test. These objects are
 * reached through static functions or shared instances, so sensors, pending requests and records
 * would otherwise carry over into the next test. The reset follows the UI fixture's own step both
 * in set-up and in tear-down.
 */
#pragma once

#include "oskit/device/AVCaptureDevice.h"
#include "oskit/device/AppLifeCycle.h"
#include "oskit/device/AudioServices.h"
#include "oskit/device/BackgroundTasks.h"
#include "oskit/device/CLGeocoder.h"
#include "oskit/device/CMMotionManager.h"
#include "oskit/device/CameraAccess.h"
#include "oskit/device/CrashReporter.h"
#include "oskit/device/LocalNotifications.h"
#include "oskit/device/PhotoAlbum.h"
#include "oskit/device/RemoteNotifications.h"
#include "oskit/device/UIDevice.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/tests/UIKitFixture.h"

// The UI fixture with every device stand-in as a fresh device has it.
class DeviceFixture : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    resetDevice();
  }
  void TearDown() override {
    UIKitFixture::TearDown();
    resetDevice();
  }
  static void resetDevice() {
    using namespace oskit::device;
    AVCaptureDevice::resetDevices();
    AppLifeCycle::reset();
    AudioServices::reset();
    BackgroundTasks::shared().reset();
    CLGeocoder::reset();
    CameraAccess::shared().reset();
    CMMotionManager::resetSensors();
    // A plain static flag, set back by value: a test that turns the camera off would otherwise
    // leave it off.
    oskit::ui::UIImagePickerController::setCameraAvailable(true);
    CrashReporter::shared().reset();
    LocalNotifications::shared().reset();
    PhotoAlbum::shared().reset();
    RemoteNotifications::shared().reset();
    UIDevice::currentDevice().reset();
  }
  // Runs the callbacks that deliveries have queued.
  static void runMainQueue() { oskit::MainQueue::runUntilIdle(); }
};
