/*
 * Carries decoded pictures from the player threads to the screen. setData_Len_WithWidth_WithHeight
 * checks and queues them, and a timer on the main loop calls readVideoData, which takes one out,
 * uploads it and draws it through glkView_drawInRect. _critSec guards the queue and its arrival
 * times, _pictureMutex the picture last taken out; where both are held, _pictureMutex is locked
 * first. A size change draws that last picture again without waiting for the next one.
 */
#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"

#include <algorithm>

#include "TBVideo/src/Base/CDynamicFifo.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/foundation/TimerWaits.h"
#include "oskit/ui/CALayer.h"

namespace {

constexpr int64_t kVideoPlayViewStatisticsWindowMillis = 30000;
constexpr int32_t kVideoPlayViewSideLength = 8;

}  // namespace

VideoPlayView::VideoPlayView(oskit::ui::CGRect aFrame, std::shared_ptr<oskit::gles::EAGLContext> aContext)
    : GLKView(aFrame, std::move(aContext)),
      _playRender(std::make_unique<PlayerRender>()),
      m_pFifo(std::make_unique<CDynamicFifo>(kMaxQueuedPictures)) {
  setBackgroundColor(oskit::ui::UIColor::blackColor());
  setClipsToBounds(true);
  // Decoded pictures change every frame: plain bilinear sampling keeps drawing them cheap.
  layer().minificationFilter = oskit::ui::CALayerContentsFilter::linear;
  layer().magnificationFilter = oskit::ui::CALayerContentsFilter::linear;
  setDelegate(this);
}

VideoPlayView::~VideoPlayView() {
  OSKIT_LOG_INFO("%s,1%p = ", __func__, static_cast<void*>(this));
  stopRender();
  {
    std::lock_guard<std::mutex> lock(_critSec);
    m_pFifo.reset();
  }
  OSKIT_LOG_INFO("%s,2%p = ", __func__, static_cast<void*>(this));
  setDelegate(nullptr);
}

void VideoPlayView::startRender() {
  // Ends an earlier run first, so a second call does not leave two timers ticking.
  stopRender();
  {
    std::lock_guard<std::mutex> lock(_critSec);
    if (m_pFifo) m_pFifo->Start();
  }
  _bStopTimer = false;
  // The shared context is current on the main thread, and a thread without a running loop would
  // never tick: the tick always runs on the main loop. A player thread may hold the last reference
  // to the view, so the tick holds one while it draws.
  std::weak_ptr<VideoPlayView> weakSelf = std::static_pointer_cast<VideoPlayView>(shared_from_this());
  // The view owns the timer, so a strong reference in the tick would keep the view alive.
  // shared_from_this also requires that a shared_ptr already holds the view.
  _renderTimer = oskit::Timer::scheduled(
      kRenderTickMillis, true,
      [weakSelf] {
        if (auto self = weakSelf.lock()) self->readVideoData();
      },
      oskit::RunLoop::main());
}

void VideoPlayView::stopRender() {
  if (!_renderTimer) return;
  // Raised first, so that pictures arriving from now on are refused while the queue is emptied.
  // The arrival times go under the same lock, or later waits would be measured from pictures
  // already gone.
  _bStopTimer = true;
  {
    std::lock_guard<std::mutex> lock(_critSec);
    if (m_pFifo) {
      m_pFifo->Stop();
      m_pFifo->Clear();
    }
    _queuedAtMicros.clear();
  }
  _renderTimer->invalidate();
  _renderTimer.reset();
}

void VideoPlayView::setData_Len_WithWidth_WithHeight(const uint8_t* aData, int32_t aLength, int32_t aWidth,
                                                     int32_t aHeight) {
  if (_bStopTimer) {
    OSKIT_LOG_INFO("%s, Wrong State!", __func__);
    return;
  }
  // The size comes from the network's stream: nothing larger than the largest picture drawn, and
  // the data must hold the whole picture that the upload will read.
  const int64_t pixels = static_cast<int64_t>(aWidth) * aHeight;
  // pixels is bounded before the last test multiplies it by 4, which could otherwise overflow.
  // 640×480 needs at least 1,228,800 bytes; longer data passes up to 16,777,216. A side of 0
  // passes here and is dropped by readVideoData.
  if (aLength <= 0 || aWidth < 0 || aHeight < 0 || pixels > kMaxPicturePixels ||
      static_cast<int64_t>(aLength) > kMaxPicturePixels * 4 || static_cast<int64_t>(aLength) < pixels * 4) {
    OSKIT_LOG_ERROR("%s, picture refused, length %d, size %dx%d", __func__, aLength, aWidth, aHeight);
    return;
  }
  countForStatistics(aLength);
  int32_t side[2] = {aWidth, aHeight};
  std::lock_guard<std::mutex> lock(_critSec);
  if (!m_pFifo) {
    OSKIT_LOG_INFO("%s, Wrong State!", __func__);
    return;
  }
  // A full queue lets its oldest picture go to take this one.
  const bool full = m_pFifo->GetCount() >= kMaxQueuedPictures;
  if (m_pFifo->Push(aData, aLength, reinterpret_cast<const uint8_t*>(side), kVideoPlayViewSideLength)) {
    _largestQueuedLength = std::max(_largestQueuedLength, static_cast<size_t>(aLength));
    // The oldest time is dropped only when the push succeeded, which keeps times and pictures
    // paired.
    if (full && !_queuedAtMicros.empty()) _queuedAtMicros.pop_front();
    _queuedAtMicros.push_back(oskit::Clock::current()->monotonicMicros());
  }
}

void VideoPlayView::countForStatistics(int32_t aLength) {
  const int64_t now = oskit::Clock::current()->monotonicMillis();
  std::lock_guard<std::mutex> lock(_statisticsMutex);
  // The window opens with the first picture after a log line and is checked only when a picture
  // comes, so silence logs nothing. 450 pictures in a window are logged as 15.
  if (_videoCountPerSec == 0) _videoFrameTimeStamp = now;
  ++_videoCountPerSec;
  _videoDataSize += aLength;
  if (now - _videoFrameTimeStamp >= kVideoPlayViewStatisticsWindowMillis) {
    OSKIT_LOG_INFO("%s, video frame, %lld,uid = %u,channelid = %lld,name =%s, %p, video size = %lldkbps", __func__,
                   static_cast<long long>(_videoCountPerSec / 30), static_cast<unsigned>(_uid),
                   static_cast<long long>(_channelID), _name.c_str(), static_cast<void*>(this),
                   static_cast<long long>(_videoDataSize / kVideoPlayViewStatisticsWindowMillis));
    _videoCountPerSec = 0;
    _videoDataSize = 0;
  }
}

int32_t VideoPlayView::queuedPictureCount() {
  std::lock_guard<std::mutex> lock(_critSec);
  return m_pFifo ? m_pFifo->GetCount() : 0;
}

size_t VideoPlayView::pictureBufferSize() {
  std::lock_guard<std::mutex> lock(_pictureMutex);
  return _byteRGBbuf.size();
}

bool VideoPlayView::popPicture(int32_t& aWidth, int32_t& aHeight) {
  std::lock_guard<std::mutex> lock(_critSec);
  if (!m_pFifo || m_pFifo->GetCount() == 0) return false;
  // Grown to the largest length queued so far, so whichever picture is at the head fits; it never
  // shrinks.
  if (_byteRGBbuf.size() < _largestQueuedLength) _byteRGBbuf.resize(_largestQueuedLength);
  int32_t length = 0;
  int32_t side[2] = {0, 0};
  int32_t sideLength = 0;
  if (!m_pFifo->Pop(_byteRGBbuf.data(), static_cast<int32_t>(_byteRGBbuf.size()), &length,
                    reinterpret_cast<uint8_t*>(side), kVideoPlayViewSideLength, &sideLength))
    return false;
  if (!_queuedAtMicros.empty()) {
    oskit::TimerWaits::add(kRenderTickWaits, oskit::Clock::current()->monotonicMicros() - _queuedAtMicros.front());
    _queuedAtMicros.pop_front();
  }
  if (sideLength != kVideoPlayViewSideLength) return false;
  aWidth = side[0];
  aHeight = side[1];
  return true;
}

// Takes one picture a tick, so about 20 a second at 50 ms; a faster stream loses its oldest
// pictures in the queue.
void VideoPlayView::readVideoData() {
  std::lock_guard<std::mutex> lock(_pictureMutex);
  int32_t width = 0;
  int32_t height = 0;
  if (!popPicture(width, height) || width == 0 || height <= 0) return;
  _width = width;
  _height = height;
  // The picture and its size are already kept, so it appears once setFrame gives the view an area.
  // Drawing now could divide by a height of 0.
  if (!(frame().size.width > 0) || !(frame().size.height > 0)) {
    OSKIT_LOG_INFO("videoPlayView's size is 0");
    return;
  }
  drawPicture();
}

// Each draw uploads again because PlayerRender deletes its texture after drawing. display() calls
// glkView_drawInRect while the caller still holds _pictureMutex, so nothing on that path may lock
// it again.
void VideoPlayView::drawPicture() {
  _playRender->setData_View_WithWidth_WithHeight(_byteRGBbuf.data(), *this, static_cast<uint32_t>(_width),
                                                 static_cast<uint32_t>(_height));
  _playRender->update();
  display();
}

void VideoPlayView::glkView_drawInRect(oskit::gles::GLKView& aView, oskit::ui::CGRect aRect) {
  oskit::gles::GLES2& gl = aView.context()->gl();
  gl.clearColor(0, 0, 0, 1);
  gl.clear(GL_COLOR_BUFFER_BIT);
  _playRender->render(aView);
}

// Takes effect with the next picture or size change; nothing is redrawn here.
void VideoPlayView::videoDisplayModel(uint64_t aModel) { _playRender->setDisplayModel(aModel); }

void VideoPlayView::setFrame(oskit::ui::CGRect aFrame) {
  const oskit::ui::CGRect old = frame();
  GLKView::setFrame(aFrame);
  // Comes after the base class has taken the new frame, since drawing reads frame() for the view's
  // aspect.
  observeFrameChangeFrom_to(old, aFrame);
}

void VideoPlayView::observeFrameChangeFrom_to(oskit::ui::CGRect aOld, oskit::ui::CGRect aNew) {
  std::lock_guard<std::mutex> lock(_pictureMutex);
  if (_width < 1 || _height < 1) return;
  if (!(aNew.size.width > 0) || !(aNew.size.height > 0)) return;
  if (aNew.size.width == aOld.size.width && aNew.size.height == aOld.size.height) return;
  drawPicture();
}
