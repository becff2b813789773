#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "oskit/foundation/Timer.h"
#include "oskit/gles/GLKView.h"
#include "oskit/gles/GLKViewDelegate.h"
#include "ZAVudeRIV/src/conf/core/video/view/PlayerRender.h"

class CDynamicFifo;

// Draws the decoded RGBA pictures of one received video. The engine's player threads queue the
// pictures (at most 10 wait, the oldest goes first); a repeating tick on the main run loop, where
// the shared context is current, takes one out and draws it at once.
class VideoPlayView : public oskit::gles::GLKView, public oskit::gles::GLKViewDelegate {
  OSKIT_CLASS(VideoPlayView, oskit::gles::GLKView)

 public:
  static constexpr int64_t kRenderTickMillis = 50;
  static constexpr int32_t kMaxQueuedPictures = 10;
  // The largest picture drawn: 4,194,304 pixels of RGBA.
  static constexpr int64_t kMaxPicturePixels = 4194304;
  // The name under which a drawn picture's wait in the queue for the tick is counted (TimerWaits).
  static constexpr const char* kRenderTickWaits = "video render tick";

  VideoPlayView(oskit::ui::CGRect aFrame, std::shared_ptr<oskit::gles::EAGLContext> aContext);
  ~VideoPlayView() override;

  void startRender();
  void stopRender();
  bool isRendering() const { return _renderTimer != nullptr; }
  // Any thread.
  void setData_Len_WithWidth_WithHeight(const uint8_t* aData, int32_t aLength, int32_t aWidth, int32_t aHeight);
  void readVideoData();
  void glkView_drawInRect(oskit::gles::GLKView& aView, oskit::ui::CGRect aRect) override;
  void videoDisplayModel(uint64_t aModel);
  void setFrame(oskit::ui::CGRect aFrame) override;

  uint16_t uid() const { return _uid; }
  void setUid(uint16_t aUid) { _uid = aUid; }
  int64_t channelID() const { return _channelID; }
  void setChannelID(int64_t aChannelID) { _channelID = aChannelID; }
  const std::string& name() const { return _name; }
  void setName(std::string aName) { _name = std::move(aName); }

  int32_t queuedPictureCount();
  const PlayerRender& playRender() const { return *_playRender; }
  int64_t pictureWidth() const { return _width; }
  int64_t pictureHeight() const { return _height; }
  size_t pictureBufferSize();

 private:
  void observeFrameChangeFrom_to(oskit::ui::CGRect aOld, oskit::ui::CGRect aNew);
  // Takes the head picture into the picture buffer; false when none came out.
  bool popPicture(int32_t& aWidth, int32_t& aHeight);
  void drawPicture();
  void countForStatistics(int32_t aLength);

  std::unique_ptr<PlayerRender> _playRender;
  // The picture buffer, its size and the picture size, written by the tick and read by redraws.
  std::mutex _pictureMutex;
  // Sized from the largest picture queued, never above the largest picture drawn.
  std::vector<uint8_t> _byteRGBbuf;
  int64_t _width = 0;
  int64_t _height = 0;
  std::unique_ptr<oskit::Timer> _renderTimer;
  std::atomic<bool> _bStopTimer = false;
  // Guards the queue against concurrent use and destruction, and the largest length queued.
  std::mutex _critSec;
  std::unique_ptr<CDynamicFifo> m_pFifo;
  // When each queued picture came, oldest first, in step with the queue.
  std::deque<int64_t> _queuedAtMicros;
  size_t _largestQueuedLength = 0;
  std::mutex _statisticsMutex;
  int64_t _videoCountPerSec = 0;
  int64_t _videoFrameTimeStamp = 0;
  int64_t _videoDataSize = 0;
  uint16_t _uid = 0;
  int64_t _channelID = 0;
  std::string _name;
};
