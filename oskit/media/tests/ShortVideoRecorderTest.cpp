/*
 * Drives a short video recorder with synthetic camera frames on a virtual clock and checks both
 * what it reports and what it writes. The fixture supplies the clock, the output path and a
 * delegate that logs each report in order. One test films a preview and then a take, lets the main
 * queue run dry so that the reports arrive, and has ffprobe read the file back. The other stops a
 * recording that was never fed a frame and expects an error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/media/ShortVideoRecorder.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit;

namespace {

struct Reports : media::ShortVideoRecorderDelegate {
    std::vector<std::string> heard;
    std::optional<ui::NSError> error;
    void recorderDidBeginRecording(media::ShortVideoRecorder&) override { heard.push_back("began"); }
    void recorderDidEndRecording(media::ShortVideoRecorder&) override { heard.push_back("ended"); }
    void recorder_didFinishRecordingToOutFile_error(media::ShortVideoRecorder&, const std::string& path,
                                                    const ui::NSError* failure) override
    {
        // The file name alone is kept, so the expected text does not depend on the temporary
        // folder.
        heard.push_back("finished " + std::filesystem::path(path).filename().string());
        if (failure) error = *failure;
    }
};

// What ffprobe reads of the file's video stream: "codec,width,height,frames" and the duration.
std::string probe(const std::string& path, const std::string& entries)
{
    // With -count_frames ffprobe decodes the stream and counts what it read, which is what
    // nb_read_frames reports.
    std::string command = "ffprobe -v error -select_streams v:0 -count_frames -show_entries " + entries +
                          " -of csv=p=0 '" + path + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ',')) out.pop_back();
    return out;
}

class Recorder : public ::testing::Test {
protected:
    void SetUp() override { ui::UIScreen::mainScreen().setSize({320, 568}, 1); }

    // Frames of changing colour every 33 ms of the clock for the given time.
    static void film(media::ShortVideoRecorder& recorder, int milliseconds)
    {
        // A frame is fed before each step of the clock, so 1500 ms gives 46 frames, at 0, 33 and
        // so on up to 1485 ms. The shade starts over after 990 ms, which is 30 frames.
        for (int t = 0; t < milliseconds; t += 33) {
            double shade = (t % 990) / 990.0;
            recorder.camera()->feedFrame(ui::UIImage::imageWithColor(ui::UIColor::colorWithRed_green_blue_alpha(shade, 0.2, 1 - shade, 1), {640, 480}));
            MainQueue::advanceBy(33);
        }
    }

    VirtualClockScope clock;
    std::string path = (std::filesystem::path(testing::TempDir()) / "take.mp4").string();
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
};

}  // namespace

TEST_F(Recorder, ARecordedTakeIsAnH264VideoOfTheOutputSizeThatFfprobeReads)
{
    if (std::system("command -v ffprobe >/dev/null") != 0) GTEST_SKIP() << "ffprobe is not installed";
    auto recorder = media::ShortVideoRecorder::create(path, {320, 568});
    recorder->setDelegate(reports);
    recorder->startRunning();
    film(*recorder, 300);  // seen in the preview, not recorded
    EXPECT_NE(recorder->previewLayer()->image(), nullptr);
    recorder->startRecording();
    film(*recorder, 1500);
    recorder->stopRecording();
    // The finishing report may still wait on the main queue, so the queue is run empty before the
    // log is compared.
    MainQueue::runUntilIdle();
    EXPECT_EQ(reports->heard, (std::vector<std::string>{"began", "ended", "finished take.mp4"}));
    ASSERT_FALSE(reports->error) << reports->error->localizedDescription;
    EXPECT_EQ(probe(path, "stream=codec_name,width,height"), "h264,320,568");
    // About 30 frames a second for the 1.5 s recorded (the preview's frames before are not in it).
    int frames = std::stoi("0" + probe(path, "stream=nb_read_frames"));
    // The 46 frames fed are the upper bound. The 10 preview frames would push the count past it if
    // they were recorded.
    EXPECT_GE(frames, 44);
    EXPECT_LE(frames, 46);
    // An empty answer from ffprobe becomes 0, which fails the check below instead of making stod
    // throw.
    double duration = std::stod(probe(path, "format=duration").empty() ? "0" : probe(path, "format=duration"));
    EXPECT_NEAR(duration, 1.5, 0.1);
}

TEST_F(Recorder, ATakeWithoutFramesIsReportedAsFailed)
{
    auto recorder = media::ShortVideoRecorder::create(path, {320, 568});
    recorder->setDelegate(reports);
    recorder->startRecording();
    recorder->stopRecording();
    MainQueue::runUntilIdle();
    ASSERT_TRUE(reports->error);
    EXPECT_EQ(reports->error->domain, media::MovieFileOutput::kErrorDomain);
}
