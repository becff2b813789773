// The file cell of the chat: its status by direction and state, the reports it takes (only its
// own message's), a download from the loopback file server started by its status button, and
// each state drawn to a picture.
#include <gtest/gtest.h>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "ZULPro/view/message/attach/FileTypeIcon.h"
#include "ZULPro/view/message/attach/tests/AttachScreenFixture.h"
#include "oskit/foundation/NotificationCenter.h"

using namespace oskit::ui;

namespace {

// Puts file cells on the fixture's top screen and checks them through direct calls, posted
// notifications and a real tap. Cells made by cellFor() are kept until TearDown(), which ends
// their listening before the fixture is taken down.
class AttachCellTest : public AttachScreenFixture {
protected:
    std::shared_ptr<AttachCell_iPhone> cellFor(const std::shared_ptr<XJAttach>& attach, int type)
    {
        auto cell = oskit::board::BoardCell::cell<AttachCell_iPhone>(CGRectMake(0, 0, 235, 72));
        // The type goes in before the data, as the status shown depends on both.
        cell->setType(type);
        cell->setData(attach);
        stack->topViewController()->view()->addSubview(cell);
        cells.push_back(cell);
        return cell;
    }

    // Renders at scale 2, so tests that read pixels double their point coordinates. It also writes
    // a PNG to the temporary folder and checks that the labels fit.
    std::shared_ptr<UIImage> draw(AttachCell_iPhone& cell, const std::string& name)
    {
        auto picture = UIViewRenderer::imageOfView(cell, 2);
        EXPECT_NE(picture, nullptr);
        if (picture) UIViewRenderer::writePNG(*picture, (std::filesystem::path(testing::TempDir()) / (name + ".png")).string());
        screen_pixels::expectLabelsFit(name, &cell);
        return picture;
    }

    // The object travels as std::any, so a test can send a payload of the wrong type as easily as
    // a right one.
    static void post(const std::string& name, std::any object)
    {
        oskit::NotificationCenter::defaultCenter().post(name, std::move(object));
    }

    void TearDown() override
    {
        // Stops the cells from hearing notifications while the fixture is dismantled, or during a
        // later test.
        for (auto& cell : cells) cell->unRegistNotification();
        AttachScreenFixture::TearDown();
    }

    std::vector<std::shared_ptr<AttachCell_iPhone>> cells;
};

TEST_F(AttachCellTest, StatusFollowsDirectionAndStateAndOnlyFilesThatCanChangeListen)
{
    struct Case {
        int type;
        std::int64_t status;
        const char* title;
        bool tappable;
        std::uint32_t color;
        bool listens;
    };
    // Type 1 is a file sent and type 0 one received, so status 1 reads "Sent" or "Downloaded". The
    // received file that is already downloaded is the one row that does not listen, and just the
    // two received files still to be fetched have a tappable button.
    const Case cases[] = {
        {1, 1, "Sent", false, 0xA3A3A3, true},          {1, 3, "Sent", false, 0xA3A3A3, true},
        {1, 4, "Upload failed", false, 0xA3A3A3, true}, {1, 5, "Sending", false, 0xA3A3A3, true},
        {0, 1, "Downloaded", false, 0xA3A3A3, false},   {0, 0, "Not download", true, 0x38ADDF, true},
        {0, 2, "Download failed", true, 0xD73C3D, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.status));
        // A fresh id for each row ("C-1", "C-2" and so on) keeps the cases from sharing a file.
        auto attach = received("C-" + std::to_string(++n), "plan.pdf", 4096);
        attach->setStatus(c.status);
        auto cell = cellFor(attach, c.type);
        EXPECT_EQ(cell->statusTitle(), c.title);
        EXPECT_EQ(cell->status()->isEnabled(), c.tappable);
        EXPECT_EQ(cell->status()->titleColorForState(UIControlStateNormal).rgbHex(), c.color);
        EXPECT_EQ(cell->isRegistered(), c.listens);
        EXPECT_EQ(cell->name()->text(), "plan.pdf");
        // 4096 bytes divided by 1024 give 4.00KB.
        EXPECT_EQ(cell->fileSize()->text(), "4.00KB");
        EXPECT_TRUE(cell->total()->isHidden());
        EXPECT_TRUE(cell->note()->isHidden());
    }
    // A state the table does not name leaves the button as it was and does not listen.
    auto other = received("C-odd", "odd.bin", 10);
    other->setStatus(7);
    EXPECT_FALSE(cellFor(other, 0)->isRegistered());
    // A file a sender's message names without an id is shown, but has no reports to listen for.
    auto nameless = received("C-none", "none.bin", 10);
    // The id is removed after creation, leaving the name as the one thing to show.
    nameless->setId(std::nullopt);
    auto cell = cellFor(nameless, 0);
    EXPECT_EQ(cell->name()->text(), "none.bin");
    EXPECT_FALSE(cell->isRegistered());
}

TEST_F(AttachCellTest, ProtectionBlocksTheTapAndShowsTheNote)
{
    // The first setting turns protection on, the second tells whether encrypted copies may be
    // kept; here they may not, so the whole cell is disabled.
    setProtection(1, 0);
    auto cell = cellFor(received("C-10", "locked.xlsx", 100), 0);
    EXPECT_EQ(cell->statusTitle(), "Not download");
    EXPECT_FALSE(cell->status()->isEnabled());
    EXPECT_FALSE(cell->note()->isHidden());
    EXPECT_EQ(cell->note()->text(), "Please go to pc to view the file");
    EXPECT_TRUE(cell->isCellDisabled());
    draw(*cell, "cell-protected");
    // With protection that still lets files be kept encrypted, the cell is tappable but not its button.
    setProtection(1, 1);
    // The button stays disabled, but the note is gone and the cell itself can be used.
    auto kept = cellFor(received("C-11", "kept.xlsx", 100), 0);
    EXPECT_FALSE(kept->status()->isEnabled());
    EXPECT_TRUE(kept->note()->isHidden());
    EXPECT_FALSE(kept->isCellDisabled());
}

TEST_F(AttachCellTest, ReportsOfAnotherMessagesCopyOfTheFileAreIgnored)
{
    auto first = received("C-20", "shared.doc", 1000);
    // Same file and id, but a different message, so the message id is what must tell the two cells
    // apart.
    auto second = std::make_shared<XJAttach>(*first);
    second->setMsgID("another message");
    auto mine = cellFor(first, 0);
    auto theirs = cellFor(second, 0);
    mine->onDownloading_andPercent(first, 42.5);
    advance(2);
    EXPECT_EQ(mine->statusTitle(), "Downloading...");
    EXPECT_EQ(mine->fileSize()->text(), "42.50%");
    // 42.5 percent appears as "42.50%" and fills 0.425 of the track.
    EXPECT_DOUBLE_EQ(mine->fillFraction(), 0.425);
    EXPECT_FALSE(mine->total()->isHidden());
    EXPECT_EQ(theirs->statusTitle(), "Not download");
    // Handed straight to the wrong cell, to prove that the cell itself refuses it rather than the
    // caller.
    theirs->onDownloading_andPercent(first, 50);
    advance(2);
    EXPECT_EQ(theirs->statusTitle(), "Not download");
    const auto picture = draw(*mine, "cell-downloading");
    ASSERT_NE(picture, nullptr);
    const CGRect bar = mine->total()->frame();
    // With the fill ending at 42.5%, a point at 20% of the width must show the fill colour and one
    // at 80% the bare track. The factor 2 is the drawing scale.
    EXPECT_EQ(picture->colorAtPixel(static_cast<int>((bar.origin.x + bar.size.width * 0.2) * 2),
                                    static_cast<int>(bar.midY() * 2)).rgbHex(), 0x38ADDFu) << "the fill";
    EXPECT_EQ(picture->colorAtPixel(static_cast<int>((bar.origin.x + bar.size.width * 0.8) * 2),
                                    static_cast<int>(bar.midY() * 2)).rgbHex(), 0xE1E3E8u) << "the track";

    mine->onDownloadFailed_andError(first, -4);
    advance(2);
    EXPECT_EQ(mine->statusTitle(), "Download failed");
    EXPECT_TRUE(mine->status()->isEnabled()) << "tap to retry";
    EXPECT_TRUE(mine->total()->isHidden());
    // The failure is also written to the attachment, so its state is not just a matter of the
    // cell's text.
    EXPECT_EQ(first->status(), 2);
    draw(*mine, "cell-download-failed");
}

TEST_F(AttachCellTest, UploadReportsMoveTheBarAndAFailureKeepsTheLastPercentage)
{
    auto attach = received("C-30", "sending.zip", 2048);
    attach->setStatus(5);
    auto cell = cellFor(attach, 1);
    EXPECT_EQ(cell->statusTitle(), "Sending");
    // The reports carry a separate object, so the cell must recognise its file by content and not
    // by pointer, and must update its own attachment.
    auto copy = std::make_shared<XJAttach>(*attach);
    post(AttachCell_iPhone::UPLOAD_PROGRESS(), AttachCell_iPhone::Report{{"progress", 42}, {"attach", copy}});
    advance(2);
    EXPECT_EQ(cell->statusTitle(), "Uploading...");
    // Upload progress is an integer here and shows without decimals, unlike the "42.50%" of a
    // download.
    EXPECT_EQ(cell->fileSize()->text(), "42%");
    EXPECT_DOUBLE_EQ(cell->fillFraction(), 0.42);
    draw(*cell, "cell-uploading");
    // Reports that are no report (wrong object, no attachment) change nothing.
    post(AttachCell_iPhone::UPLOAD_PROGRESS(), std::string("garbage"));
    post(AttachCell_iPhone::UPLOAD_PROGRESS(), AttachCell_iPhone::Report{{"progress", 99}});
    advance(2);
    EXPECT_EQ(cell->fileSize()->text(), "42%");

    post(AttachCell_iPhone::UPLOAD_FAILED(), AttachCell_iPhone::Report{{"error", std::int64_t{-4}}, {"attach", copy}});
    advance(2);
    EXPECT_EQ(cell->statusTitle(), "Upload failed");
    // The bar is hidden, but the text keeps the last percentage instead of returning to the file
    // size.
    EXPECT_EQ(cell->fileSize()->text(), "42%");
    EXPECT_TRUE(cell->total()->isHidden());
    EXPECT_EQ(attach->status(), 4);

    // Success carries the attachment itself as the object, not a Report map as progress and
    // failure do. It also shows that a cell marked as failed can still move on to "Sent".
    post(AttachCell_iPhone::UPLOAD_OK(), copy);
    advance(2);
    EXPECT_EQ(cell->statusTitle(), "Sent");
    // After success the size text replaces the percentage: 2048 / 1024 is 2.00KB.
    EXPECT_EQ(cell->fileSize()->text(), "2.00KB");
    EXPECT_EQ(attach->status(), 3);
    draw(*cell, "cell-sent");
}

TEST_F(AttachCellTest, StatusButtonFetchesTheFileFromTheFileServer)
{
    const std::string bytes = transfertest::randomBytes(150 * 1024, 4);
    // Stored under the same id and name as the attachment below, so that the cell's request finds
    // it.
    storeOnServer("C-40", "fetched.pdf", bytes);
    auto attach = received("C-40", "fetched.pdf", bytes.size());
    auto cell = cellFor(attach, 0);
    const auto before = draw(*cell, "cell-not-downloaded");
    ASSERT_NE(before, nullptr);
    const CGRect icon = cell->icon()->frame();
    // Samples at three quarters of the icon's height. In the drawn 60-point page that is y 45,
    // inside the band from 36 to 50, so the pixel must have the PDF colour.
    EXPECT_EQ(before->colorAtPixel(static_cast<int>(icon.midX() * 2), static_cast<int>((icon.origin.y + icon.size.height * 0.75) * 2)).rgbHex(),
              FileTypeIcon::bandColorForExtension("pdf").rgbHex());
    // The layout must be settled before the tap, so that the button has its final frame.
    window->layoutIfNeeded();
    ASSERT_TRUE(UITestDriver::tap(*cell->status()));
    // The transfer finishes later, so the test keeps driving until the status changes and then
    // checks the result.
    ASSERT_TRUE(driveUntil([&] { return cell->statusTitle() == "Downloaded"; }));
    EXPECT_EQ(cell->fileSize()->text(), "150.00KB");
    EXPECT_TRUE(cell->total()->isHidden());
    // Compares the saved file byte for byte, since a "Downloaded" status alone does not prove the
    // content.
    EXPECT_EQ(transfertest::readFile(*attach->getRealPath()), bytes);
    draw(*cell, "cell-downloaded");
}

}  // namespace
