/*
 * Records to files under HOME and reads them back with RecordFileReader, so the tests judge the
 * finished file rather than the recorder's state alone. Each recorder is created, used and
 * released inside one RunOn call, which keeps its whole life on the network thread. The file is
 * read after that call, when recording has been stopped.
 */
#include "platform/sdemp/CSdempRecorder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/sdemp/tests/RecordFileReader.h"
#include "platform/sdemp/tests/SdempTestSupport.h"

namespace {

// HOME has to be set, as a std::string cannot be built from a null pointer.
std::string Home() { return std::getenv("HOME"); }

// Gives -1 for a file that cannot be examined, which keeps a missing file apart from an empty one.
off_t SizeOf(const std::string& aFile) {
  struct stat st {};
  return ::stat(aFile.c_str(), &st) == 0 ? st.st_size : -1;
}

// Recorders run on a thread with timers, as on the conference's worker.
class CSdempRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override { m_thread = CRtThreadManager::Instance()->GetDefaultNetworkThread(); }
  CRtThread* m_thread = nullptr;
};

TEST_F(CSdempRecorderTest, StartAndStopWriteTheHeadAndTheStartFrame) {
  const std::string file = Home() + "/a.tbrx";
  RunOn(m_thread, [&] {
    CRtAutoPtr<CSdempRecorder> recorder(new CSdempRecorder);
    EXPECT_EQ(RT_OK, recorder->SetRecord(true, file));
    // Starting twice or stopping twice is refused and leaves the running or stopped state as it
    // was.
    EXPECT_EQ(SDEMP_ERROR_INVALID_STATE, recorder->SetRecord(true, file));
    EXPECT_EQ(RT_OK, recorder->SetRecord(false, ""));
    EXPECT_EQ(SDEMP_ERROR_INVALID_STATE, recorder->SetRecord(false, ""));
    EXPECT_EQ(101, recorder->SetRecord(true, Home() + "/missing/x.tbrx"));
  });
  EXPECT_EQ(20, SizeOf(file));
  std::vector<RecordFileReader::Frame> frames;
  ASSERT_TRUE(RecordFileReader::Read(file, frames));
  ASSERT_EQ(1u, frames.size());
  EXPECT_EQ(1, frames[0].kind);
  EXPECT_TRUE(frames[0].records.empty());
}

TEST_F(CSdempRecorderTest, LocalDocumentCreateIsRecordedTwiceAndTooLongPathsAreSkipped) {
  const std::string file = Home() + "/b.tbrx";
  RunOn(m_thread, [&] {
    CRtAutoPtr<CSdempRecorder> recorder(new CSdempRecorder);
    // A failing assert leaves only the lambda; the test body goes on and reads the file.
    ASSERT_EQ(RT_OK, recorder->SetRecord(true, file));
    SdempDataPtr doc = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_CREATE, "/DS/1", "content");
    // Set to a nonzero value so that the 0 read back from the second frame shows the field was
    // cleared for it.
    doc->param_dw = 7;
    // The local create writes two frames, the create and a DOC_SHARE_COMPLETE; the same update
    // passed with false writes one.
    recorder->RecordUpdate(doc.Get(), true);
    recorder->RecordUpdate(doc.Get(), false);
    // A path whose length does not fit its one-byte field is not written with a wrapped length.
    recorder->RecordUpdate(MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/" + std::string(254, 'x')).Get(), true);
    // A list whose only update is skipped leaves no frame either, so kind 5 comes right after the
    // document's frames.
    recorder->RecordList(4, {MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/" + std::string(300, 'y'))});
    recorder->RecordList(5, {MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/ok")});
    recorder->SetRecord(false, "");
  });
  std::vector<RecordFileReader::Frame> frames;
  ASSERT_TRUE(RecordFileReader::Read(file, frames));
  // The start frame, two for the local create, one for the other create and one for the list of
  // kind 5.
  ASSERT_EQ(5u, frames.size());
  EXPECT_EQ(SDEMP_ACTION_CREATE, frames[1].records[0].action);
  EXPECT_EQ(SDEMP_ACTION_DOC_SHARE_COMPLETE, frames[2].records[0].action);
  EXPECT_EQ(0u, frames[2].records[0].param_dw);
  EXPECT_EQ(SDEMP_ACTION_CREATE, frames[3].records[0].action);
  EXPECT_EQ(5, frames[4].kind);
  EXPECT_EQ("/ok", frames[4].records[0].path);
}

TEST_F(CSdempRecorderTest, SwitchedFileGetsTheCountBeforeTheExtensionAndTheTimerGoesOn) {
  const std::string file = Home() + "/meeting.tbrx";
  RunOn(m_thread, [&] {
    CRtAutoPtr<CSdempRecorder> recorder(new CSdempRecorder);
    recorder->ScheduleTimer();
    recorder->SetSwitchSize(100);
    ASSERT_EQ(RT_OK, recorder->SetRecord(true, file));
    recorder->RecordUpdate(MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/v", std::string(200, 'z')).Get(), false);
    // The 200-byte value took the file past the switch size of 100, so this call closes it and
    // goes on in a new one. Calling it by hand saves waiting for the timer.
    recorder->OnTimer(nullptr);
    EXPECT_EQ(Home() + "/meeting-1.tbrx", recorder->GetFileName());
    EXPECT_TRUE(recorder->IsRecording());
    EXPECT_TRUE(recorder->IsTimerScheduled());
    recorder->RecordUpdate(MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/w", std::string(200, 'z')).Get(), false);
    recorder->OnTimer(nullptr);
    // The count goes up from the first name, giving meeting-2 and not meeting-1-1.
    EXPECT_EQ(Home() + "/meeting-2.tbrx", recorder->GetFileName());
    recorder->SetRecord(false, "");
  });
  // Files left behind by a switch must be as readable as the one closed by the stop.
  for (const char* name : {"/meeting.tbrx", "/meeting-1.tbrx", "/meeting-2.tbrx"}) {
    std::vector<RecordFileReader::Frame> frames;
    EXPECT_TRUE(RecordFileReader::Read(Home() + name, frames)) << name;
  }
}

}  // namespace
