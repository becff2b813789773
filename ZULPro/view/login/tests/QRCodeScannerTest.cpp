// The QR-code scanner: its window and crop, codes made by qrencode read from camera frames, the
// reader stopping after each code, the scan line, Cancel, and the network settings' use of it.

#include "ZULPro/view/login/HCNewQRCodeBoard_iPhone.h"

#include "ZULPro/view/login/NetworkSettingBoard_iPhone.h"
#include "ZULPro/view/login/QRCodeDecoder.h"
#include "ZULPro/view/login/tests/CameraFrames.h"
#include "ZULPro/view/login/tests/LoginScreensFixture.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

namespace {

// Feeds pictures of QR codes to the scanner as camera frames and checks what it reads, draws and
// stops. A frame goes from the capture session to the reader view, and a code found inside the
// crop reaches the delegate, which here just collects the texts. After a delivered code the reader
// stays stopped until start() is called, while the scan line runs on a timer of its own. When the
// scanner is opened from the network settings, that board receives the text instead and decides
// whether to close the scanner or scan again.
class RecordingScanDelegate : public HCNewQRCodeBoardDelegate {
public:
    void readerBoard_forText(HCNewQRCodeBoard_iPhone&, const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class QRCodeScannerTest : public LoginScreensTest {
protected:
    void SetUp() override
    {
        LoginScreensTest::SetUp();
        // This has to follow the base SetUp, which sets a 375 by 667 screen. The numbers in these
        // tests are for a width of 320.
        setScreen({320, 568});
    }

    void show()
    {
        stack = present(oskit::board::Board::board<oskit::board::Board>());
        scanner = oskit::board::Board::board<HCNewQRCodeBoard_iPhone>();
        // The delegate is set before the push, because the reader is already running once the
        // board is shown.
        scanner->setDelegate(delegate);
        ASSERT_TRUE(stack->pushBoard_animated(scanner, true));
        settle();
        ASSERT_TRUE(scanner->readerView());
    }

    std::shared_ptr<UIImage> code(const std::string& text)
    {
        return CameraFrames::qrencodePicture(text, home.path);
    }

    // The camera shows the code at the centre of the scan window.
    void showCode(const std::string& text)
    {
        scanner->readerView()->captureSession()->feedFrame(CameraFrames::frameWith(*code(text), 0.5, 0.5));
        // Draining the queue lets whatever the frame has posted reach the delegate before the test
        // looks at it.
        oskit::MainQueue::runUntilIdle();
    }

    std::shared_ptr<RecordingScanDelegate> delegate = std::make_shared<RecordingScanDelegate>();
    std::shared_ptr<HCNewQRCodeBoard_iPhone> scanner;
    std::shared_ptr<oskit::board::BoardStack> stack;
};

TEST_F(QRCodeScannerTest, TheWindowCropAndBandsAreLaidOutAndDrawn)
{
    show();
    // The height comes from the board's view and not from the screen, so the window is centred in
    // the area the board really has.
    const CGFloat height = scanner->view()->bounds().size.height;
    const CGFloat y = (height - 200) * 0.5;
    EXPECT_EQ(scanner->scanMaskRect(), CGRectMake(60, y, 200, 200));
    EXPECT_EQ(scanner->qrLine()->frame().size.width, 220);
    // The line is wider than the window by 10 points on each side: it spans 50 to 270, the window
    // 60 to 260.
    EXPECT_EQ(scanner->qrLine()->frame().origin.x, 50);
    const auto reader = scanner->readerView();
    EXPECT_EQ(reader->frame(), CGRectMake(0, 0, 320, height));
    const CGRect crop = reader->scanCrop();
    // The crop is in fractions of the camera frame, whose axes are turned against the screen: its
    // x runs down the screen and its y runs from the right edge to the left. The window's right
    // edge at 260 gives 1 - 260 / 320 = 0.1875, and its width of 200 becomes a crop height of
    // 0.625.
    EXPECT_DOUBLE_EQ(crop.origin.x, y / height);
    EXPECT_DOUBLE_EQ(crop.origin.y, 1 - 260.0 / 320);
    EXPECT_DOUBLE_EQ(crop.size.width, 200 / height);
    EXPECT_DOUBLE_EQ(crop.size.height, 200.0 / 320);
    EXPECT_EQ(reader->captureSession()->torchMode(), oskit::device::AVCaptureTorchMode::off);
    EXPECT_EQ(reader->captureSession()->sessionPreset(), CGSizeMake(1920, 1080));
    EXPECT_TRUE(reader->isRunning());
    EXPECT_TRUE(scanner->isScanTimerRunning());
    EXPECT_NE(UITestDriver::findViewWithText("Align QR Code within frame to scan"), nullptr);

    // A camera frame of a code far off the window: the preview shows it, nothing is read.
    reader->captureSession()->feedFrame(CameraFrames::frameWith(*code("corp#10.0.0.7#6061"), 0.12, 0.5));
    oskit::MainQueue::runUntilIdle();
    EXPECT_TRUE(delegate->texts.empty());
    const auto picture = screenPicture("qr_scanner.png");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("qr_scanner"));
    ASSERT_TRUE(picture);
    // The scan rectangle is in the board's coordinates; adding the top of the content area turns
    // them into points on the screen picture.
    const CGFloat top = stack->contentFrame().origin.y;
    EXPECT_EQ(rgbAt(*picture, 160, top + y + 100), 0xFFFFFFu);           // the window is clear
    EXPECT_EQ(rgbAt(*picture, 30, top + y + 100), 0xB3B3B3u);            // a band darkens the preview
    // The window ends y points above the bottom of the board, so y / 2 above the bottom is the
    // middle of the lower band.
    EXPECT_EQ(rgbAt(*picture, 160, top + height - y / 2), 0xB3B3B3u);
}

TEST_F(QRCodeScannerTest, ACodeMadeByQrencodeIsReadOnceAndTheReaderWaitsToBeRestarted)
{
    show();
    showCode("corp#10.0.0.7#6061");
    ASSERT_EQ(delegate->texts, (std::vector<std::string>{"corp#10.0.0.7#6061"}));
    EXPECT_EQ(scanner->qrcode(), "corp#10.0.0.7#6061");
    EXPECT_FALSE(scanner->readerView()->isRunning());
    // Another code in front of the camera is not delivered until the reader is started again.
    showCode("https://example.test/");
    EXPECT_EQ(delegate->texts.size(), 1u);
    scanner->readerView()->start();
    // Multi-byte characters and markup signs have to arrive unchanged.
    showCode("张三 & <名片>");
    EXPECT_EQ(delegate->texts.back(), "张三 & <名片>");
    // The scan line keeps running meanwhile.
    EXPECT_TRUE(scanner->isScanTimerRunning());
}

TEST_F(QRCodeScannerTest, TheDecoderReadsOnlyInsideItsCrop)
{
    // The code's centre is at a quarter of the width and three quarters of the height, pixel (200,
    // 450) of 800 by 600. So the lower left quarter holds it and the upper right one does not.
    const auto frame = CameraFrames::frameWith(*code("inside"), 0.25, 0.75, 800, 600);
    EXPECT_EQ(QRCodeDecoder::symbolsInFrame(*frame, CGRectMake(0, 0, 1, 1)), std::vector<std::string>{"inside"});
    EXPECT_EQ(QRCodeDecoder::symbolsInFrame(*frame, CGRectMake(0, 0.5, 0.5, 0.5)), std::vector<std::string>{"inside"});
    EXPECT_TRUE(QRCodeDecoder::symbolsInFrame(*frame, CGRectMake(0.5, 0, 0.5, 0.5)).empty());
    // A crop outside the frame and an empty crop both find nothing; neither falls back to the
    // whole frame.
    EXPECT_TRUE(QRCodeDecoder::symbolsInFrame(*frame, CGRectMake(2, 2, 1, 1)).empty());
    EXPECT_TRUE(QRCodeDecoder::symbolsInFrame(*frame, CGRectMake(0, 0, 0, 0)).empty());
}

TEST_F(QRCodeScannerTest, TheScanLineStepsDownTheWindowAndStopsWhenTheScannerGoes)
{
    show();
    const CGRect window = scanner->scanMaskRect();
    // Restarting the timer gives a known phase: one step is made at once and the next is due 20 ms
    // later, moving the line by 3 points.
    scanner->stopScanTimer();
    scanner->startScanTimer();  // the first step at once
    const CGFloat start = scanner->qrLine()->frame().origin.y;
    advance(20);
    EXPECT_DOUBLE_EQ(scanner->qrLine()->frame().origin.y, start + 3);
    // 1400 ms are 70 more steps. Without a return to the top the line would be 71 * 3 = 213 points
    // below the start, more than the window's height of 200, so a smaller value proves that it
    // wrapped. The upper limit allows one step of overshoot.
    advance(20 * 70);
    const CGFloat y = scanner->qrLine()->frame().origin.y;
    EXPECT_GE(y, window.origin.y);
    EXPECT_LE(y, window.maxY() + 3);
    EXPECT_LT(y, start + 3 * 71);  // it went back to the top

    stack->popBoardAnimated(false);
    settle();
    // The fixture still holds the scanner after the pop, so its timer and reader can be inspected.
    // The second that follows would be 50 steps if the timer were still alive.
    EXPECT_FALSE(scanner->isScanTimerRunning());
    EXPECT_FALSE(scanner->readerView()->isRunning());
    const CGFloat stopped = scanner->qrLine()->frame().origin.y;
    advance(1000);
    EXPECT_EQ(scanner->qrLine()->frame().origin.y, stopped);
}

TEST_F(QRCodeScannerTest, CancelStopsTheCameraAndGoesBack)
{
    show();
    ASSERT_TRUE(UITestDriver::tapText("Cancel"));
    // Checked before settle(), so the camera must stop with the tap and not only when the
    // transition has ended.
    EXPECT_FALSE(scanner->readerView()->isRunning());
    settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(QRCodeScannerTest, NetworkSettingsTakeAScannedServerAndRescanAnInvalidCode)
{
    // show() is not used here, because the settings board must create the scanner and be its
    // delegate.
    stack = present(oskit::board::Board::board<oskit::board::Board>());
    auto settings = oskit::board::Board::board<NetworkSettingBoard_iPhone>();
    ASSERT_TRUE(stack->pushBoard_animated(settings, false));
    settle();
    settings->tableView()->layoutIfNeeded();
    // The button is centred, with 120 points on either side of its 80, and a radius of half its
    // size makes it a circle.
    EXPECT_EQ(settings->scanButton()->frame(), CGRectMake(120, 50, 80, 80));
    EXPECT_EQ(settings->scanButton()->layer().cornerRadius, 40);
    ASSERT_TRUE(UITestDriver::tap(*settings->scanButton()));
    settle();
    settle();
    // Keeping the board from the top of the stack in the member lets showCode() feed the scanner
    // that the settings opened.
    scanner = std::dynamic_pointer_cast<HCNewQRCodeBoard_iPhone>(stack->viewControllers().back());
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(scanner->readerView());

    showCode("no server here");
    auto alert = std::dynamic_pointer_cast<UIAlertController>(stack->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "当前二维码无效");
    EXPECT_FALSE(scanner->readerView()->isRunning());
    // The reader stays stopped while the alert is up; dismissing it through its action is what
    // starts the next scan.
    alert->performAction(alert->actions()[0]);
    settle();
    EXPECT_TRUE(scanner->readerView()->isRunning());
    EXPECT_TRUE(scanner->isScanTimerRunning());

    showCode("acme#chat.acme.test#7000#extra");
    settle();
    EXPECT_EQ(stack->viewControllers().back(), settings);
    EXPECT_EQ(settings->domainField()->text(), "acme");
    EXPECT_EQ(settings->serveField()->text(), "chat.acme.test");
    EXPECT_EQ(settings->portField()->text(), "7000");
    // A scanned server only fills the form, and nothing is stored until the user saves.
    EXPECT_EQ(oskit::UserDefaults::standard()->stringForKey("zuldomain"), std::nullopt);
    EXPECT_FALSE(scanner->readerView()->isRunning());
}

}  // namespace
