/*
 * Runs the camera, the video engine and the list of play channels as one unit. A received video is
 * named by user id, channel id and media type; startPlay must have opened its channel before a
 * window or frames are accepted. Feeding, window changes and closing look the channel up under
 * _playChannelsMutex, copy what they need and call the engine after the lock is released. On the
 * sending side _bStartEncode decides whether camera pictures enter the engine, and encoded frames
 * come back through the sink to the stored callback.
 */
#include "ZAVudeRIV/src/conf/core/video/module/ConfVideoMoudle.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "TBVideo/src/AvModule/IAvModule.h"
#include "ZAVudeRIV/src/conf/core/video/module/CTBAVMoudleSink.h"
#include "ZAVudeRIV/src/conf/core/video/module/VideoPreview.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoPictureBound.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "oskit/device/CMSampleBuffer.h"
#include "oskit/foundation/ConsoleLog.h"

namespace {

// "uid,7,channelID, 1, dataType, 1" as the glue's console lines name a play channel.
std::string GlueChannelText(uint64_t aUid, int64_t aChannel, uint64_t aType) {
  return "uid," + std::to_string(aUid) + ",channelID, " + std::to_string(aChannel) + ", dataType, " +
         std::to_string(aType);
}

}  // namespace

// Uses the CreateAvModule engine; the other constructor takes a factory, so a different engine can
// be plugged in.
ConfVideoMoudle::ConfVideoMoudle() : ConfVideoMoudle([](IAvModuleSink* aSink, IAvModule** aModule) {
  return CreateAvModule(aSink, 0, aModule);
}) {}

ConfVideoMoudle::ConfVideoMoudle(const AvModuleFactory& aMakeEngine)
    : _avMoudleSink(std::make_unique<CTBAVMoudleSink>()), _videoPreview(std::make_shared<VideoPreview>()) {
  // The sink must exist before the engine is made, since the engine is given its raw pointer. Its
  // owner is set afterwards, so a callback during creation finds no owner and is dropped instead
  // of entering a half-built object. If the factory leaves _avModule null, the play, encode and
  // parameter methods test for that.
  aMakeEngine(_avMoudleSink.get(), &_avModule);
  _avMoudleSink->setOwner(this);
  _videoPreview->setVideoPreviewDelegate(this);
  // Capture and source both start at 640 by 480. The pointers returned by captureVideoConfigure
  // and videoSrcConfigure change these same two objects.
  _capVideoConfig = _CapVideoConfigure{1, 640, 480, 10, 512, 1, 1, false, 0};
  _videoSrcConfig = _VideoSrcConfigure{2, 640, 480, 0};
  // Room for eight channels without reallocating, not a limit on their number.
  _arrayVideoPlayChannels.reserve(8);
}

ConfVideoMoudle::~ConfVideoMoudle() {
  // Nothing may call back once the module goes: the camera stops and drains its queue, and the
  // engine joins its capture and player threads, before the sink loses its owner.
  _videoPreview->setVideoPreviewDelegate(nullptr);
  _videoPreview->unInitModule();
  {
    // The capture thread may be copying the callback at this moment, so it is cleared under its
    // lock even here.
    std::lock_guard<std::mutex> lock(_captureCallbackMutex);
    _videoCaptureCallback = nullptr;
  }
  _bStartEncode = false;
  // Channels are closed while the engine still exists, because p_closeChannel calls into it for
  // each one.
  p_closeAllChannels();
  ReleaseAvModule(_avModule);
  _avModule = nullptr;
  _avMoudleSink->setOwner(nullptr);
}

void ConfVideoMoudle::initModule() { _videoPreview->initModule(); }

void ConfVideoMoudle::unInitModule() {
  p_closeAllChannels();
  _videoPreview->unInitModule();
}

std::shared_ptr<oskit::device::AVCaptureVideoPreviewLayer> ConfVideoMoudle::capturePreviewLayer() const {
  return _videoPreview->capturePreviewLayer();
}

void ConfVideoMoudle::removeInput() { _videoPreview->removeInput(); }

void ConfVideoMoudle::recoverInput() { _videoPreview->recoverInput(); }

bool ConfVideoMoudle::isCaptureRunning() const { return _videoPreview->isCaptureRunning(); }

bool ConfVideoMoudle::isCapturerCameraPositionFront() const { return _videoPreview->isCapturerCameraPositionFront(); }

void ConfVideoMoudle::configCamera_Value(int64_t aType, int64_t aValue) { _videoPreview->configCamera_Value(aType, aValue); }

void ConfVideoMoudle::capturerOrientation() { _videoPreview->configCapturerVideoOrientation(); }

void ConfVideoMoudle::swithchCamera() { _videoPreview->swithchCamera(_videoPreview->capturerCameraPosition()); }

bool ConfVideoMoudle::startCaputureVideo() { return _videoPreview->startCapture(); }

bool ConfVideoMoudle::stopCaptureVideo() { return _videoPreview->stopCapture(); }

// The configuration argument is ignored: the engine starts with _capVideoConfig, so a change has
// to be made there beforehand. A second start while encoding returns false and leaves the first
// callback in place.
bool ConfVideoMoudle::startEncodeVideo_captureDataCallback(const _CapVideoConfigure*, VideoCaptureCallback aCallback) {
  if (_bStartEncode) {
    oskit::ConsoleLog::write(std::string(__func__) + ",has encode");
    return false;
  }
  {
    // The callback is in place before the engine starts, so the first encoded frame already finds
    // it.
    std::lock_guard<std::mutex> lock(_captureCallbackMutex);
    _videoCaptureCallback = std::move(aCallback);
  }
  _bStartEncode = true;
  return _avModule && _avModule->StartVideoCapture(&_capVideoConfig);
}

bool ConfVideoMoudle::stopEncodeVideo(int32_t aChannelId) {
  if (!_bStartEncode) {
    oskit::ConsoleLog::write(std::string(__func__) + ",not encode");
    return false;
  }
  // Clearing the flag first stops camera pictures from being fed in, then the callback goes, then
  // the capture thread is joined. A frame that copied the callback earlier may still be running it
  // until that join returns.
  _bStartEncode = false;
  {
    std::lock_guard<std::mutex> lock(_captureCallbackMutex);
    _videoCaptureCallback = nullptr;
  }
  // Joins the capture thread: no frame reaches the old callback after this.
  if (_avModule) _avModule->StopVideoCapture(aChannelId);
  return true;
}

// The caller must hold _playChannelsMutex, and the pointer is good only until the list changes.
// All three values must match, so one user's camera and share on the same channel id are two
// separate entries.
VideoPlayChannel* ConfVideoMoudle::p_findChannel(uint64_t aUid, int64_t aChannel, uint64_t aType) {
  const auto found = std::find_if(_arrayVideoPlayChannels.begin(), _arrayVideoPlayChannels.end(),
                                  [&](const VideoPlayChannel& aOne) {
                                    return aOne.uid == aUid && aOne.channelID == aChannel && aOne.mediaTpye == aType;
                                  });
  return found == _arrayVideoPlayChannels.end() ? nullptr : &*found;
}

// Called without _playChannelsMutex, on an entry already taken out of the list, so other threads
// can go on using the list while the engine joins its threads. The window is detached before the
// channel that draws into it is destroyed.
void ConfVideoMoudle::p_closeChannel(const VideoPlayChannel& aChannel) {
  if (aChannel.view) {
    aChannel.view->stopRender();
    if (_avModule) _avModule->SetPlayWindow(aChannel.playChannelID, nullptr, 0, 0);
  }
  // Joins the channel's player and statistics threads.
  if (_avModule) _avModule->DestroyPlayChannel(aChannel.playChannelID);
}

void ConfVideoMoudle::p_closeAllChannels() {
  std::vector<VideoPlayChannel> channels;
  {
    std::lock_guard<std::mutex> lock(_playChannelsMutex);
    // The swap empties the shared list in one step; lookups from then on find nothing, while the
    // entries stay alive in the local vector until they are closed.
    channels.swap(_arrayVideoPlayChannels);
  }
  for (const VideoPlayChannel& channel : channels) p_closeChannel(channel);
}

bool ConfVideoMoudle::startPlayVideoUid_WithChannelID_WithMediaDataType(uint64_t aUid, int64_t aChannel,
                                                                        uint64_t aType) {
  // The lock is held from the search to the insertion, so two calls with the same three values
  // cannot both pass the duplicate check and open two engine channels.
  std::lock_guard<std::mutex> lock(_playChannelsMutex);
  if (p_findChannel(aUid, aChannel, aType)) {
    oskit::ConsoleLog::write(std::string(__func__) + ",has found " + GlueChannelText(aUid, aChannel, aType));
    return false;
  }
  int32_t playChannelID = -1;
  // A plain H.264 stream; a channel the engine refused keeps -1, whose input the engine refuses.
  if (_avModule) _avModule->CreatePlayChannel(0, 0, 1, 1, &playChannelID, false);
  VideoPlayChannel channel;
  channel.uid = aUid;
  channel.channelID = aChannel;
  channel.mediaTpye = aType;
  channel.playChannelID = playChannelID;
  _arrayVideoPlayChannels.push_back(std::move(channel));
  return true;
}

// A null window detaches the current view. Returns false if startPlay has not opened the channel,
// and in that case neither the view nor the engine is touched.
bool ConfVideoMoudle::updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(
    uint64_t aUid, int64_t aChannel, uint64_t aType, const std::shared_ptr<VideoPlayView>& aWindow) {
  std::shared_ptr<VideoPlayView> previous;
  int32_t playChannelID = -1;
  {
    std::lock_guard<std::mutex> lock(_playChannelsMutex);
    VideoPlayChannel* channel = p_findChannel(aUid, aChannel, aType);
    if (!channel) return false;
    // The channel pointer must not be used after the lock is released, as another thread may erase
    // or move the entry. The old view and the engine's id are therefore copied out here.
    previous = std::exchange(channel->view, aWindow);
    playChannelID = channel->playChannelID;
  }
  // Rendering starts before the engine learns of the view, so the first picture it delivers meets
  // a view that is already running.
  if (aWindow) aWindow->startRender();
  else if (previous) previous->stopRender();
  if (_avModule) _avModule->SetPlayWindow(playChannelID, aWindow, 0, 0);
  return true;
}

// Decides under the lock whether the frame may be decoded, then hands it to the engine outside the
// lock. False means the frame was not taken: unknown channel, picture too large, waiting for a key
// frame, unusable data, or refusal by the engine.
bool ConfVideoMoudle::inputVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
    uint64_t aUid, int64_t aChannel, uint64_t aType, const uint8_t* aData, uint32_t aLength,
    const VideoStreamHeader& aHeader) {
  int32_t playChannelID = -1;
  {
    std::lock_guard<std::mutex> lock(_playChannelsMutex);
    VideoPlayChannel* channel = p_findChannel(aUid, aChannel, aType);
    if (!channel) {
      oskit::ConsoleLog::write(std::string(__func__) + ",not found " + GlueChannelText(aUid, aChannel, aType));
      return false;
    }
    // Index 0 counts as unnumbered: it skips the loss check and leaves the stored index alone.
    if (aHeader.frameIndex != 0) {
      // After index 5, a frame with index 7 is not 6, so a loss is noted and 7 is stored. Frame 8
      // then follows in order but is still refused unless it is a key frame; if 7 is itself a key
      // frame, it passes at once.
      if (aHeader.frameIndex != channel->recvVideoIndex + 1) {
        oskit::ConsoleLog::write(std::string(__func__) + ", " + GlueChannelText(aUid, aChannel, aType) +
                                 ", <<<<video lose>>>>>");
        channel->needKeyFrame = true;
      }
      channel->recvVideoIndex = aHeader.frameIndex;
    }
    // A picture larger than this device shows is never handed to a player; what follows it
    // cannot be decoded without it.
    if (!VideoPictureFitsTheScreen(aHeader.width, aHeader.height)) {
      oskit::ConsoleLog::write(std::string(__func__) + ", " + GlueChannelText(aUid, aChannel, aType) +
                               ", picture too large " + std::to_string(aHeader.width) + "x" +
                               std::to_string(aHeader.height));
      channel->needKeyFrame = true;
      return false;
    }
    if (channel->needKeyFrame) {
      if (!aHeader.keyFrame) {
        oskit::ConsoleLog::write(std::string(__func__) + ", " + GlueChannelText(aUid, aChannel, aType) +
                                 ", video lose, waiting for key frame");
        return false;
      }
      channel->needKeyFrame = false;
    }
    playChannelID = channel->playChannelID;
  }
  // The engine takes a signed length, so anything above 2147483647 is refused before the cast
  // could make it negative.
  if (!_avModule || !aData || aLength > INT32_MAX) return false;
  return _avModule->InputPlayVideoData(playChannelID, aData, static_cast<int32_t>(aLength),
                                       static_cast<int32_t>(aHeader.timeStamp), aHeader.keyFrame ? 1 : 0);
}

bool ConfVideoMoudle::stopPlayVideoUid_WithChannelID_WithMediaDataType(uint64_t aUid, int64_t aChannel,
                                                                       uint64_t aType) {
  VideoPlayChannel closing;
  {
    std::lock_guard<std::mutex> lock(_playChannelsMutex);
    VideoPlayChannel* channel = p_findChannel(aUid, aChannel, aType);
    if (!channel) {
      oskit::ConsoleLog::write(std::string(__func__) + ",not found " + GlueChannelText(aUid, aChannel, aType));
      return false;
    }
    // The entry is moved out before the erase, which would otherwise destroy the view handle and
    // engine id that p_closeChannel needs.
    closing = std::move(*channel);
    _arrayVideoPlayChannels.erase(_arrayVideoPlayChannels.begin() + (channel - _arrayVideoPlayChannels.data()));
  }
  p_closeChannel(closing);
  return true;
}

// Here aType is the display mode for the view, not a media type. The search therefore compares
// user and channel only and takes the first match in list order; without a match or a view nothing
// happens.
void ConfVideoMoudle::setScaleType_Channel_ScaleType(uint64_t aUid, int64_t aChannel, uint64_t aType) {
  std::shared_ptr<VideoPlayView> view;
  {
    std::lock_guard<std::mutex> lock(_playChannelsMutex);
    const auto found = std::find_if(_arrayVideoPlayChannels.begin(), _arrayVideoPlayChannels.end(),
                                    [&](const VideoPlayChannel& aOne) {
                                      return aOne.uid == aUid && aOne.channelID == aChannel;
                                    });
    if (found != _arrayVideoPlayChannels.end()) view = found->view;
  }
  if (view) view->videoDisplayModel(aType);
}

size_t ConfVideoMoudle::playChannelCount() {
  std::lock_guard<std::mutex> lock(_playChannelsMutex);
  return _arrayVideoPlayChannels.size();
}

// Also false when there is no engine or the description is null.
bool ConfVideoMoudle::configureVideoSource(const _VideoSrcConfigure* aDescription) {
  if (_bStartEncode) {
    oskit::ConsoleLog::write(std::string(__func__) + ",has encode,please restart encoder");
    return false;
  }
  return _avModule && aDescription && _avModule->ConfigureVideoSource(*aDescription);
}

bool ConfVideoMoudle::updateEncodeParam_CapVideoInfo(int32_t aId, const _CapVideoConfigure* aConfig) {
  if (_avModule) _avModule->UpdateEncodeParam(aId, aConfig);
  return false;
}

bool ConfVideoMoudle::inputPeerStatistics_PeerStatistics(int32_t aId, const _PeerStatistics& aStatistics) {
  if (_avModule) _avModule->InputPeerStatistics(aId, &aStatistics);
  return true;
}

// Runs on the engine's capture thread. The callback is copied under the lock and called outside
// it, so slow sending does not hold up a thread that wants to replace or clear it.
void ConfVideoMoudle::VideoSessionSink_caputreVideoConfig_KeyFrame_TimeStamp_Data_length(
    const _CapVideoConfigure* aConfig, bool aKeyFrame, int32_t aTimeStamp, const uint8_t* aData, int32_t aLength) {
  VideoCaptureCallback callback;
  {
    std::lock_guard<std::mutex> lock(_captureCallbackMutex);
    callback = _videoCaptureCallback;
  }
  if (callback) callback(aConfig, aKeyFrame, aTimeStamp, aData, aLength);
}

// The cast is unchecked, so only VideoPlayView objects may be passed to SetPlayWindow. A null
// window drops the picture.
void ConfVideoMoudle::OnAvDecodeData_DataLen_ChannelID_Width_Height(const uint8_t* aData, int32_t aLength,
                                                                    const AvWindow& aWindow, int32_t aWidth,
                                                                    int32_t aHeight) {
  // Every window the glue gives the engine is a play view.
  if (auto view = std::static_pointer_cast<VideoPlayView>(aWindow))
    view->setData_Len_WithWidth_WithHeight(aData, aLength, aWidth, aHeight);
}

// Turns a two-plane camera picture into one contiguous block, luma rows followed by interleaved
// chroma rows, and feeds it to the engine if encoding is on.
void ConfVideoMoudle::videoPreviewDelegate_didOutputSampleBuffer(
    const std::shared_ptr<oskit::device::CMSampleBuffer>& aSampleBuffer) {
  const auto& picture = aSampleBuffer ? aSampleBuffer->imageBuffer() : nullptr;
  // Plane addresses are valid only while the picture is locked. Everything below must run on to
  // the unlock at the end, so do not add an early return in between.
  if (!picture || picture->lockBaseAddress(oskit::device::kCVPixelBufferLock_ReadOnly) != 0) return;
  const size_t width = picture->width(), height = picture->height(), stride = picture->bytesPerRowOfPlane(0);
  // Luma takes one byte per pixel and chroma half as much again: 640 by 480 gives 307200 + 153600
  // = 460800 bytes.
  const size_t length = width * height * 3 / 2;
  const uint8_t* luma = picture->baseAddressOfPlane(0);
  const uint8_t* chroma = picture->baseAddressOfPlane(1);
  const uint8_t* packed = nullptr;
  // If rows have no padding and chroma directly follows luma, the picture already has the engine's
  // layout and is used without copying.
  if (luma && chroma && stride == width && chroma == luma + width * height) {
    packed = luma;
  } else if (luma && chroma && length <= kPackingBufferSize) {
    // Allocated at the first picture that needs packing and reused afterwards. A padded 1280 by
    // 720 picture needs 1382400 bytes, more than the 1048576 here, and is dropped with a log line.
    if (_databuffer.empty()) _databuffer.resize(kPackingBufferSize);
    // Clears leftovers of the previous picture. With an odd height the copied rows do not fill the
    // length: 640 by 481 gives 461760 bytes but only 721 rows, 461440 bytes, are written, and the
    // last 320 stay zero.
    std::fill(_databuffer.begin(), _databuffer.end(), 0);
    uint8_t* out = _databuffer.data();
    // Reading advances by the stride and writing by the width, which removes the padding: with
    // width 640 and stride 704, 64 bytes are skipped after each row.
    for (size_t row = 0; row < height; ++row, out += width) std::memcpy(out, luma + row * stride, width);
    for (size_t row = 0; row < height / 2; ++row, out += width) std::memcpy(out, chroma + row * stride, width);
    packed = _databuffer.data();
  } else if (luma && chroma) {
    oskit::ConsoleLog::write(std::string(__func__) + ", picture too large " + std::to_string(width) + "x" +
                             std::to_string(height));
  }
  // Must come before the unlock, since packed may point straight into the camera's picture.
  if (packed && _bStartEncode && _avModule)
    _avModule->InputCaptureVideoData(packed, static_cast<int32_t>(length));
  picture->unlockBaseAddress(oskit::device::kCVPixelBufferLock_ReadOnly);
}
