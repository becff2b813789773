#pragma once
// The glue between the video kit and the video engine: it owns one engine, the camera and the
// play channels of received videos. Camera pictures go to the engine as NV12 while encoding is
// on; the engine's encoded frames go to the capture callback; each received frame goes to the
// play channel of its (user id, channel id, media data type), and after a lost frame nothing
// more until a key frame; decoded pictures go to the channel's play view.
//
// Threads: camera pictures arrive on the camera's queue, encoded frames on the engine's capture
// thread, decoded pictures on its player threads, received frames on the thread the SDK core
// delivers media on, play-channel calls on the multi-video context's caller. The play-channel
// list and the capture callback are guarded by locks of their own; nothing is called out while
// holding them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "TBVideo/src/AvModule/AvModuleTypes.h"
#include "ZAVudeRIV/src/conf/core/video/module/VideoPlayChannel.h"
#include "ZAVudeRIV/src/conf/core/video/module/VideoPreviewDelegate.h"
#include "ZAVudeRIV/src/conf/core/video/module/VideoSessionDelegate.h"

class CTBAVMoudleSink;
class IAvModule;
class IAvModuleSink;
class VideoPlayView;
class VideoPreview;
struct VideoStreamHeader;
namespace oskit::device {
class AVCaptureVideoPreviewLayer;
}

class ConfVideoMoudle : public VideoSessionDelegate, public VideoPreviewDelegate {
 public:
  using VideoCaptureCallback = std::function<void(const _CapVideoConfigure* aConfig, bool aKeyFrame,
                                                  int32_t aTimeStamp, const uint8_t* aData, int32_t aLength)>;
  // Makes the engine for the sink into *aModule, as CreateAvModule does.
  using AvModuleFactory = std::function<bool(IAvModuleSink* aSink, IAvModule** aModule)>;

  static constexpr size_t kPackingBufferSize = 1048576;

  ConfVideoMoudle();  // with the conference's video engine
  explicit ConfVideoMoudle(const AvModuleFactory& aMakeEngine);
  ~ConfVideoMoudle() override;
  ConfVideoMoudle(const ConfVideoMoudle&) = delete;
  ConfVideoMoudle& operator=(const ConfVideoMoudle&) = delete;

  void initModule();
  // Closes every play channel, then the camera.
  void unInitModule();

  std::shared_ptr<oskit::device::AVCaptureVideoPreviewLayer> capturePreviewLayer() const;
  void removeInput();
  void recoverInput();
  bool isCaptureRunning() const;
  bool isCapturerCameraPositionFront() const;
  void configCamera_Value(int64_t aType, int64_t aValue);
  void capturerOrientation();
  void swithchCamera();
  bool startCaputureVideo();
  bool stopCaptureVideo();

  bool startEncodeVideo_captureDataCallback(const _CapVideoConfigure* aUnused, VideoCaptureCallback aCallback);
  bool stopEncodeVideo(int32_t aChannelId);
  bool isEncoding() const { return _bStartEncode; }

  bool startPlayVideoUid_WithChannelID_WithMediaDataType(uint64_t aUid, int64_t aChannel, uint64_t aType);
  bool updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(uint64_t aUid, int64_t aChannel, uint64_t aType,
                                                                    const std::shared_ptr<VideoPlayView>& aWindow);
  bool inputVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(uint64_t aUid, int64_t aChannel,
                                                                           uint64_t aType, const uint8_t* aData,
                                                                           uint32_t aLength,
                                                                           const VideoStreamHeader& aHeader);
  bool stopPlayVideoUid_WithChannelID_WithMediaDataType(uint64_t aUid, int64_t aChannel, uint64_t aType);
  void setScaleType_Channel_ScaleType(uint64_t aUid, int64_t aChannel, uint64_t aType);
  size_t playChannelCount();

  // Refused while encoding.
  bool configureVideoSource(const _VideoSrcConfigure* aDescription);
  // Changed in place by the kit before it pushes them.
  _CapVideoConfigure* captureVideoConfigure() { return &_capVideoConfig; }
  _VideoSrcConfigure* videoSrcConfigure() { return &_videoSrcConfig; }
  bool updateEncodeParam_CapVideoInfo(int32_t aId, const _CapVideoConfigure* aConfig);
  bool inputPeerStatistics_PeerStatistics(int32_t aId, const _PeerStatistics& aStatistics);
  bool defaultImage() { return true; }

  void VideoSessionSink_caputreVideoConfig_KeyFrame_TimeStamp_Data_length(const _CapVideoConfigure* aConfig,
                                                                         bool aKeyFrame, int32_t aTimeStamp,
                                                                         const uint8_t* aData,
                                                                         int32_t aLength) override;
  void OnAvDecodeData_DataLen_ChannelID_Width_Height(const uint8_t* aData, int32_t aLength, const AvWindow& aWindow,
                                                     int32_t aWidth, int32_t aHeight) override;
  void videoPreviewDelegate_didOutputSampleBuffer(
      const std::shared_ptr<oskit::device::CMSampleBuffer>& aSampleBuffer) override;

 private:
  VideoPlayChannel* p_findChannel(uint64_t aUid, int64_t aChannel, uint64_t aType);
  void p_closeChannel(const VideoPlayChannel& aChannel);
  void p_closeAllChannels();

  IAvModule* _avModule = nullptr;
  std::unique_ptr<CTBAVMoudleSink> _avMoudleSink;
  std::mutex _captureCallbackMutex;
  VideoCaptureCallback _videoCaptureCallback;
  std::shared_ptr<VideoPreview> _videoPreview;
  _CapVideoConfigure _capVideoConfig;
  _VideoSrcConfigure _videoSrcConfig;
  std::mutex _playChannelsMutex;
  std::vector<VideoPlayChannel> _arrayVideoPlayChannels;
  std::atomic<bool> _bStartEncode{false};
  // Used only on the camera's queue.
  std::vector<uint8_t> _databuffer;
};
