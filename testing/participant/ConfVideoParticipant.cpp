// One participant of a meeting with the SDK core's video kit, in a process of its own, driven by a
// test through its standard input and reporting on its standard output. It runs the conference
// engine as the SDK core does (its heartbeat every 10 ms on the main thread), the kit on the
// synthetic cameras of the phone stand-in, held in landscape so that the camera sends 640x480, and
// the received videos' play views on the GL ES context of Mesa.
//
// Commands, one a line (fields separated by single spaces):
//   init | join FILE (the join configuration) | video (the kit, its views and the screen)
//   local (binds the own camera's view: the camera runs) | send (asks for the own video)
//   bind UID SLOT (the video's view in the screen's slot 0 or 1) | play UID | pause UID
//   resume UID | stop UID | switch (the other camera)
//   gravity X Y Z (how the phone is held from then on) | globalperm REMOVE ADD ALL
//   area WIDTH HEIGHT (the conference UI kit's video area takes the kit's video events from then
//   on) | watch UID (the area subscribes the user's video) | drawarea FILE (the area as a PNG)
//   captures (each camera picture is reported as it is captured)
//   capturewait | deliverwait | renderwait (how long, in µs on average, the own pictures waited for
//   the capture channel's tick, and received frames for the heartbeat and pictures for the play
//   views' tick; -1 when the engine cannot tell) | primary UID CHANNEL
//   poll ACTION SHOWN KEPT (the host's video polling resource: action 1
//   starts, 3 changes, 2 ends; SHOWN and KEPT are the users whose camera is polled and whose
//   camera keeps sending, as UID,UID... or "-") | draw FILE (the screen as a PNG)
//   terminate | exit
// Each answers "result COMMAND VALUE". Events come as "event NAME VALUES...":
//   joined RESULT | userjoined UID | host OLD NEW | myvideo ON | offered UID CHANNEL
//   areavideos COUNT (the open remote videos the area lists)
//   withdrawn UID CHANNEL | primaryvideo UID CHANNEL | polling ON | maysend ON
//   frame UID INDEX KEY [COUNTER]: a frame of a received video as the engine hands it to the kit
//   (its frame index, and 1 for a key frame); a key frame also gives the stamp's counter of its
//   picture, decoded on its own ("-" when no stamp reads whole in it)
//   drawn UID COUNTER CAMERA ROTATION MICROS: a picture a play view drew, with the stamp read back
//   from the drawn pixels ("drawn UID - MICROS" when no stamp reads whole in it), and when it was
//   seen drawn (monotonic clock)
//   captured COUNTER MICROS: a picture the camera took, by the counter its stamp carries, and when.

#include <array>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/video/KVideoManager.h"
#include "TBVideo/src/AvModule/CVideoCaptureChannel.h"
#include "TBVideo/src/Codec/CDecoderImp.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoManagerDelegate.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoSupportView.h"
#include "ZAVudeRIV/src/conf/engine/CSdempWrapper.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoPollingInfo.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModuleKitImpl.h"
#include "testing/participant/MediaKitsConfReceiver.h"
#include "oskit/device/AVCaptureDevice.h"
#include "oskit/device/CMMotionManager.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/foundation/SerialQueue.h"
#include "oskit/foundation/TimerWaits.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIViewRenderer.h"
#include "platform/network/RtThreadManager.h"
#include "testing/participant/EngineCommands.h"
#include "testing/participant/StdinCommandLoop.h"
#include "testing/video/VideoStampReader.h"

namespace {

constexpr int64_t kCameraChannel = 1;
constexpr double kSlotWidth = 320, kSlotHeight = 240;

// Drawn pictures are reported from the stamp-reading queue, the rest from the main thread.
void Say(const std::string& aLine) {
  static std::mutex lineMutex;
  std::lock_guard<std::mutex> lock(lineMutex);
  std::cout << aLine << std::endl;
}

CTBConfBusiness* g_engine = nullptr;

std::string MonotonicMicros() { return std::to_string(oskit::Clock::current()->monotonicMicros()); }

// A camera's scene as it was, reporting each picture as the camera takes it. A picture drawn
// again for the preview keeps its number and is reported once.
class ReportedCameraSource : public oskit::device::CameraPictureSource {
 public:
  explicit ReportedCameraSource(std::shared_ptr<oskit::device::CameraPictureSource> aScene) : m_scene(std::move(aScene)) {}

  void drawPicture(oskit::device::CVPixelBuffer& aBuffer, std::uint64_t aPictureNumber) override {
    m_scene->drawPicture(aBuffer, aPictureNumber);
    if (m_reported && *m_reported == aPictureNumber) return;
    m_reported = aPictureNumber;
    Say("event captured " + std::to_string(static_cast<uint32_t>(aPictureNumber)) + " " + MonotonicMicros());
  }

 private:
  std::shared_ptr<oskit::device::CameraPictureSource> m_scene;
  std::optional<std::uint64_t> m_reported;
};

int ReportCaptures() {
  for (const auto& camera : oskit::device::AVCaptureDevice::devicesWithMediaType(oskit::device::AVMediaTypeVideo)) {
    if (!camera->pictureSource() || std::dynamic_pointer_cast<ReportedCameraSource>(camera->pictureSource())) continue;
    camera->setPictureSource(std::make_shared<ReportedCameraSource>(camera->pictureSource()));
  }
  return 0;
}

// The counter stamped in a key frame's picture: a key frame decodes without the frames before it.
std::string KeyFrameCounter(const uint8_t* aPayload, uint32_t aLength) {
  CDecoderImp decoder;
  uint8_t* picture = nullptr;
  int32_t size = 0, width = 0, height = 0;
  if (!decoder.Init() || !decoder.Decode(aPayload, static_cast<int32_t>(aLength), &picture, &size, &width, &height))
    return "-";
  // The picture is packed I420: its luma plane comes first, one byte a pixel.
  const auto stamp = testkit::VideoStampReader::readLuma(picture, width, height, width);
  return stamp ? std::to_string(stamp->frameCounter) : "-";
}

// The SDK core's receiver of the engine's events, reporting those a video test follows.
class VideoEventReporter : public CTbConfBusinessSink {
 public:
  using CTbConfBusinessSink::CTbConfBusinessSink;

  void TbConfSink_OnMeetingJoined(uint32_t aResult, bool aRejoin) override {
    CTbConfBusinessSink::TbConfSink_OnMeetingJoined(aResult, aRejoin);
    Say("event joined " + std::to_string(aResult));
  }
  void TbConfSink_OnUserJoined(CTBUserEx* aUser) override {
    CTbConfBusinessSink::TbConfSink_OnUserJoined(aUser);
    if (aUser) Say("event userjoined " + std::to_string(aUser->uid));
  }
  void TbConfSink_OnRecvModifyHost(TBUserID aOld, TBUserID aNew) override {
    Say("event host " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  void OnMyVideoEnabled(uint8_t aDevType, int32_t aChannel) override {
    CTbConfBusinessSink::OnMyVideoEnabled(aDevType, aChannel);
    Say("event myvideo 1");
  }
  void OnMyVideoDisabled(uint8_t aDevType, int32_t aChannel) override {
    CTbConfBusinessSink::OnMyVideoDisabled(aDevType, aChannel);
    Say("event myvideo 0");
  }
  void TbConfSink_OnRecvModifyPrimaryVideo(const TBPrimaryVideoInfo*, const TBPrimaryVideoInfo* aNew) override {
    Say("event primaryvideo " + std::to_string(aNew->uidPrimary) + " " + std::to_string(aNew->nPrimaryChannelId));
  }
  void TbConfMobileMediaEv_OnConfPrimaryVideoDataRecv(uint16_t aUid, uint32_t aChannel, const VideoStreamHeader* aHeader,
                                                      const uint8_t* aPayload, uint32_t aLength) override {
    if (aHeader) {
      std::string line = "event frame " + std::to_string(aUid) + " " + std::to_string(aHeader->frameIndex) + " " +
                         std::to_string(aHeader->keyFrame);
      if (aHeader->keyFrame) line.append(" ").append(KeyFrameCounter(aPayload, aLength));
      Say(line);
    }
    CTbConfBusinessSink::TbConfMobileMediaEv_OnConfPrimaryVideoDataRecv(aUid, aChannel, aHeader, aPayload, aLength);
  }
  void TbConfMobileMediaEv_OnConfUserVideoEnabled(uint16_t aUid, uint32_t aChannel, uint8_t, const char*, int32_t,
                                                  bool) override {
    Say("event offered " + std::to_string(aUid) + " " + std::to_string(aChannel));
  }
  void TbConfMobileMediaEv_OnConfUserVideoDisabled(uint16_t aUid, uint32_t aChannel, uint8_t, bool) override {
    Say("event withdrawn " + std::to_string(aUid) + " " + std::to_string(aChannel));
  }
  void TbConfMobileMediaEv_OnHostVideoPollStatus(bool aPolling) override {
    CTbConfBusinessSink::TbConfMobileMediaEv_OnHostVideoPollStatus(aPolling);
    Say("event polling " + std::to_string(aPolling));
  }
  void TbConfMobileMediaEv_OnVideoSendUid(uint16_t aUid, uint32_t aChannel, bool aMaySend) override {
    CTbConfBusinessSink::TbConfMobileMediaEv_OnVideoSendUid(aUid, aChannel, aMaySend);
    Say("event maysend " + std::to_string(aMaySend));
  }
};

// The video kit with the screen it shows received videos in: two slots side by side.
class VideoScreen {
 public:
  // The sink hands the engine's video events to the kit from then on.
  void Start(CTbConfBusinessSink& aSink) {
    m_sink = &aSink;
    // Held in landscape: the kit asks the camera and the encoder for 640x480.
    oskit::ui::UIApplication::sharedApplication().setStatusBarOrientation(oskit::ui::UIInterfaceOrientation::landscapeRight);
    m_context = std::make_unique<ConferenceContext>(g_engine);
    m_kit = TBUIVideoModuleKitImpl::initWithContext(m_context.get());
    m_kit->setVideoModuleConfig(R"({"supportMuiltVideos": true, "bIsMonitorOriention": true})");
    m_kit->initModule();
    aSink.setAVSink(m_kit.get());
    m_kitsReceiver.setVideoKit(m_kit.get(), g_engine);
    aSink.setConfSink(&m_kitsReceiver);
    m_screen = oskit::ui::UIView::create<oskit::ui::UIView>(oskit::ui::CGRect{0, 0, 2 * kSlotWidth, kSlotHeight});
    for (int slot = 0; slot < 2; ++slot) {
      auto parent = oskit::ui::UIView::create<oskit::ui::UIView>(
          oskit::ui::CGRect{slot * kSlotWidth, 0, kSlotWidth, kSlotHeight});
      m_screen->addSubview(parent);
      m_slots.push_back(parent);
    }
    m_localParent = oskit::ui::UIView::create<oskit::ui::UIView>(oskit::ui::CGRect{0, 0, kSlotWidth, kSlotHeight});
  }

  // The kit goes before the engine: its threads send through the engine.
  void Stop() {
    m_stampReading.waitUntilIdle();
    if (!m_kit) return;
    m_sink->setConfSink(nullptr);
    m_kitsReceiver.setVideoKit(nullptr, nullptr);
    m_sink->setAVSink(nullptr);
    m_kit->unInitModule();
    m_kit.reset();
    m_context.reset();
  }

  TBUIVideoModuleKitImpl* Kit() { return m_kit.get(); }

  uint64_t BindLocal() { return m_kit->bindLocalVideoView(m_localParent); }

  // The video's view fills the slot.
  uint64_t Bind(uint16_t aUid, size_t aSlot) {
    if (aSlot >= m_slots.size()) return UINT64_MAX;
    const uint64_t result = m_kit->bindVideoView_Channel_ParentView(aUid, kCameraChannel, m_slots[aSlot]);
    for (const auto& view : m_slots[aSlot]->subviews()) view->setFrame({0, 0, kSlotWidth, kSlotHeight});
    m_slots[aSlot]->layoutIfNeeded();
    m_bound[aUid] = aSlot;
    return result;
  }

  // Reports each picture the play views drew since the last look; the stamps are read on a queue
  // of their own, so that the main thread keeps its pace of drawing.
  void ReportDrawn() {
    for (const auto& [uid, slot] : m_bound) {
      const auto playView = PlayViewIn(slot);
      const auto picture = playView ? playView->snapshot() : nullptr;
      if (!picture || picture == m_lastDrawn[uid]) continue;
      m_lastDrawn[uid] = picture;
      m_stampReading.async([uid = uid, picture, seen = MonotonicMicros()] { Say(DrawnLine(uid, *picture) + " " + seen); });
    }
  }

  bool Draw(const std::string& aFile) {
    const auto image = oskit::ui::UIViewRenderer::imageOfView(*m_screen);
    return image && oskit::ui::UIViewRenderer::writePNG(*image, aFile);
  }

 private:
  static std::string DrawnLine(uint16_t aUid, const oskit::ui::UIImage& aPicture) {
    const auto stamp = testkit::VideoStampReader::readImage(aPicture);
    std::string line = "event drawn " + std::to_string(aUid);
    if (!stamp) return line + " -";
    return line + " " + std::to_string(stamp->frameCounter) + " " + stamp->camera + " " + std::to_string(stamp->rotation);
  }

  std::shared_ptr<VideoPlayView> PlayViewIn(size_t aSlot) const {
    for (const auto& view : m_slots[aSlot]->subviews())
      if (auto support = std::dynamic_pointer_cast<VideoSupportView>(view))
        return std::dynamic_pointer_cast<VideoPlayView>(support->videoPlayView());
    return nullptr;
  }

  CTbConfBusinessSink* m_sink = nullptr;
  MediaKitsConfReceiver m_kitsReceiver;
  std::unique_ptr<ConferenceContext> m_context;
  std::unique_ptr<TBUIVideoModuleKitImpl> m_kit;
  std::shared_ptr<oskit::ui::UIView> m_screen, m_localParent;
  std::vector<std::shared_ptr<oskit::ui::UIView>> m_slots;
  std::map<uint16_t, size_t> m_bound;
  std::map<uint16_t, std::shared_ptr<oskit::ui::UIImage>> m_lastDrawn;
  oskit::SerialQueue m_stampReading{"stamp reading"};
};

VideoScreen g_screen;
VideoEventReporter* g_reporter = nullptr;

// The conference UI kit's video area, held as its conference screen holds it: the kit tells it of
// the videos, and it binds and plays what it shows itself.
class UiKitVideoArea : public KVideoManagerDelegate {
 public:
  void Start(TBUIVideoModuleKitImpl& aKit, double aWidth, double aHeight) {
    m_kit = &aKit;
    m_area = std::make_unique<KVideoManager>(oskit::ui::CGRect{0, 0, aWidth, aHeight}, &aKit);
    m_area->setVideoManagerdelegate(this);
    aKit.setTbUIVideoDelegate(m_area.get());
  }

  // Before the kit goes.
  void Stop() {
    if (!m_area) return;
    m_kit->setTbUIVideoDelegate(nullptr);
    m_area.reset();
  }

  int Watch(uint16_t aUid) {
    if (!m_area) return -2;
    auto item = KVideoUserModel::shareInstance()->confVideoContext().findVideoInfoItemWith_PrimaryID(aUid, kCameraChannel);
    return item && m_area->subscribeVideo(item) ? 0 : -1;
  }

  bool Draw(const std::string& aFile) {
    if (!m_area) return false;
    const auto image = oskit::ui::UIViewRenderer::imageOfView(*m_area->videoContainer(), 1);
    return image && oskit::ui::UIViewRenderer::writePNG(*image, aFile);
  }

  void KVideoManager_videoCount(int64_t aCount) override { Say("event areavideos " + std::to_string(aCount)); }

 private:
  TBUIVideoModuleKitImpl* m_kit = nullptr;
  std::unique_ptr<KVideoManager> m_area;
};

UiKitVideoArea g_area;

// The phone's motion sensor: once told how the phone is held, it reports that gravity ten times a
// second, as a sensor keeps reporting while the phone is still.
class HeldGravity {
 public:
  void Hold(double aX, double aY, double aZ) {
    m_gravity = {aX, aY, aZ};
    if (!m_timer)
      m_timer = oskit::RunLoop::main().schedule(kSampleMillis, [this] { Push(); }, kSampleMillis);
    Push();
  }

 private:
  static constexpr int64_t kSampleMillis = 100;
  void Push() { oskit::device::CMMotionManager::pushGravity(m_gravity[0], m_gravity[1], m_gravity[2]); }

  std::array<double, 3> m_gravity{};
  oskit::RunLoop::TimerId m_timer = 0;
};

HeldGravity g_gravity;

using participant_commands::Number;

// "101,102" or "-": each user's camera channel.
std::vector<CTBPduVideoPollingItem> PolledChannels(const std::string& aUids) {
  std::vector<CTBPduVideoPollingItem> items;
  std::istringstream in(aUids);
  for (std::string uid; std::getline(in, uid, ',');) {
    if (uid == "-") continue;
    CTBPduVideoPollingItem item;
    item.uid = static_cast<uint16_t>(std::stoul(uid));
    item.channel_id = static_cast<uint32_t>(kCameraChannel);
    items.push_back(item);
  }
  return items;
}

// Writes the polling resource as a host's client does: the videos shown, and those kept sending.
int WritePolling(uint8_t aAction, const std::string& aShown, const std::string& aKept) {
  CTBPduVideoPollingInfo pdu;
  for (const auto& item : PolledChannels(aShown)) pdu.AddPollingItem(item);
  for (const auto& item : PolledChannels(aKept)) pdu.AddSecondItem(item);
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  const bool ends = aAction == 2;
  return CSdempWrapper::SdempWrapper_conf_modify(g_engine->GetConfHandle(), 3, aAction, 0, "/MeetingMgr/PollVideo", "", 0,
                                                 0, 0, ends ? nullptr : archive.GetBuffer(),
                                                 ends ? 0 : archive.GetLength());
}

int RunVideoCommand(const std::string& aCommand, std::istringstream& aIn) {
  TBUIVideoModuleKitImpl* kit = g_screen.Kit();
  if (!kit) return -2;
  if (aCommand == "local") return static_cast<int>(g_screen.BindLocal());
  if (aCommand == "send") {
    g_engine->SetVideoDevice(1, static_cast<int32_t>(kCameraChannel), 0);
    kit->setVideoInputDeviceMute(false);
    return 0;
  }
  if (aCommand == "area") {
    double width = 0, height = 0;
    aIn >> width >> height;
    g_area.Start(*kit, width, height);
    return 0;
  }
  if (aCommand == "drawarea") {
    std::string file;
    aIn >> file;
    return g_area.Draw(file) ? 0 : -1;
  }
  if (aCommand == "watch") return g_area.Watch(static_cast<uint16_t>(Number(aIn)));
  if (aCommand == "bind") {
    const auto uid = static_cast<uint16_t>(Number(aIn));
    return static_cast<int>(g_screen.Bind(uid, Number(aIn)));
  }
  const auto uid = static_cast<uint16_t>(Number(aIn));
  if (aCommand == "play") return static_cast<int>(kit->playVideo_Channel(uid, kCameraChannel));
  if (aCommand == "pause") return static_cast<int>(kit->pauseVideo_Channel(uid, kCameraChannel));
  if (aCommand == "resume") return static_cast<int>(kit->resumeVideo_Channel(uid, kCameraChannel));
  if (aCommand == "stop") return static_cast<int>(kit->stopVideo_Channel(uid, kCameraChannel));
  return -1;
}

bool Run(const std::string& aLine) {
  std::istringstream in(aLine);
  std::string command;
  in >> command;
  CTBConfBusiness& engine = *g_engine;
  int result = 0;
  if (command == "init") {
    result = engine.Init(1, 0, 3, 1);
  } else if (command == "join") {
    result = participant_commands::JoinFromFile(engine, in);
  } else if (command == "video") {
    g_screen.Start(*g_reporter);
  } else if (command == "switch") {
    if (g_screen.Kit()) g_screen.Kit()->switchCamera();
    else result = -2;
  } else if (command == "gravity") {
    double x = 0, y = 0, z = 0;
    in >> x >> y >> z;
    g_gravity.Hold(x, y, z);
  } else if (command == "globalperm") {
    result = participant_commands::SendGlobalPermission(engine, in);
  } else if (command == "primary") {
    result = participant_commands::SendPrimaryVideo(engine, in);
  } else if (command == "poll") {
    const auto action = static_cast<uint8_t>(Number(in));
    std::string shown, kept;
    in >> shown >> kept;
    result = WritePolling(action, shown, kept);
  } else if (command == "captures") {
    result = ReportCaptures();
  } else if (command == "capturewait") {
    result = static_cast<int>(oskit::TimerWaits::meanMicros(CVideoCaptureChannel::kCaptureTickWaits));
  } else if (command == "renderwait") {
    result = static_cast<int>(oskit::TimerWaits::meanMicros(VideoPlayView::kRenderTickWaits));
  } else if (command == "deliverwait") {
    uint32_t micros = 0;
    result = engine.GetSdempOption(13, &micros, sizeof micros) == 0 ? static_cast<int>(micros) : -1;
  } else if (command == "draw") {
    std::string file;
    in >> file;
    result = g_screen.Draw(file) ? 0 : -1;
  } else if (command == "terminate") {
    g_area.Stop();
    g_screen.Stop();
    result = participant_commands::Terminate(engine);
  } else if (command == "exit") {
    return false;
  } else {
    result = RunVideoCommand(command, in);
  }
  Say("result " + command + " " + std::to_string(result));
  return true;
}

}  // namespace

int main() {
  CRtThreadManager::Instance();
  g_engine = static_cast<CTBConfBusiness*>(CreateTbConfBusiness());
  VideoEventReporter reporter(g_engine);
  g_reporter = &reporter;
  g_engine->SetSink(&reporter);
  g_engine->SetMobileMediaEvHandler(&reporter);
  RunStdinCommands(
      Run,
      [] {
        g_engine->HeartBeat();
        g_engine->CheckConfData();
        // The camera's pictures, the kit's orientation tick and the play views' drawing.
        oskit::MainQueue::runUntilIdle();
        g_screen.ReportDrawn();
      },
      10);
  g_area.Stop();
  g_screen.Stop();
  ReleaseTbConfBusiness(g_engine);
  return 0;
}
