// The chat screen with one row of every kind, drawn to pictures as it scrolls: each row gets the
// cell of its kind at the height its layout record gave, bubbles lie on their sender's side, and
// the texts, the photo's and the video's own pixels and the place's pin show on the screen where
// the cells put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/message/chat/cells/AVChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/LocationChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/PictureChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/TextChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/TipMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/VideoChatCell_iPhone.h"
#include "ZULPro/view/message/chat/tests/ChatScreenFixture.h"
#include "oskit/device/AudioFileCodec.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/ui/UITableViewCell.h"
#include "testing/pictures/ReferencePictures.h"

namespace fs = std::filesystem;

namespace {

using oskit::ui::CGRect;
using oskit::ui::UIColor;

// The other side of every message stored here: the sender of incoming ones and the receiver of
// outgoing ones.
constexpr const char* kPartner = "u7";
// Used both to make the photo and to check its pixel on the screen. An exact comparison works
// because the photo is one flat colour and PNG is lossless.
constexpr std::uint32_t kPhotoColour = 0x2E7D32;

// One attachment of a message. With an empty path it is stored without path, size or status, as
// for a call or a place.
struct Item {
    std::int32_t type;
    std::string name;
    std::string path = {};  // in the documents folder
};

// One row of the chat and what is expected of it. The id serves as message id, as part of the
// attachment ids and picture names, and as the label of failed checks, so it has to be unique.
struct Kind {
    const char* id;
    const char* cellClass;
    bool incoming;
    std::vector<Item> items;
    std::int64_t flag = 0;
};

// Stores messages from a table of kinds and measures the drawn screen. The helpers work in screen
// points: onScreen() gives a view's area, and pixelAt(), inkIn() and colouredIn() read the picture
// there.
class ChatScreenKindsPictureTest : public ChatScreenFixture {
protected:
    // A stored one-to-one message of the partner's chat with its items, `minute` minutes after the start.
    static void storeKind(const Kind& kind, int minute)
    {
        auto msg = std::make_shared<XJNormalMsg>();
        msg->setId(kind.id);
        msg->setFromID(kind.incoming ? kPartner : "u1");
        msg->setFromName(kind.incoming ? "Gus" : "Me");
        msg->setReceivers(kind.incoming ? "u1" : kPartner);
        // Kinds are stored a minute apart in table order, which lets the test use the same index
        // for a kind and for its row.
        msg->setDate(std::to_string(START_MICROS + minute * MINUTE_MICROS));
        msg->setSubject(std::string("subject of ") + kind.id);
        // A kind without items is a plain text message. Its bracketed emoticon code is what the
        // test later expects to find drawn in colour among the dark letters.
        msg->setContent(kind.items.empty() ? "Meet at noon [微笑]" : std::string("content of ") + kind.id);
        msg->setType(XJMessage::MSGTYPE_MSG());
        msg->setFlag(kind.flag);
        msg->setComingType(kind.incoming ? XJMessage::MSGCOMING_IN() : XJMessage::MSGCOMING_OUT());
        msg->setStatus(kind.incoming ? XJMessage::MSG_STATUS_RECEIVEACKED() : XJMessage::MSG_STATUS_SENDOK());
        XJDataHelper::insertNormalMsg(*msg);
        for (std::size_t i = 0; i < kind.items.size(); ++i) {
            const auto& item = kind.items[i];
            XJAttach attach;
            // The index keeps the ids of one message's attachments apart: "mixed" stores
            // "mixed-a0" and "mixed-a1".
            attach.setId(std::string(kind.id) + "-a" + std::to_string(i));
            attach.setMsgID(kind.id);
            attach.setMsgType(XJMessage::MSGTYPE_MSG());
            attach.setType(item.type);
            attach.setName(item.name);
            if (!item.path.empty()) {
                attach.setPath("/" + item.path);
                // This overload of file_size throws when the file does not exist, so the media
                // files have to be written before the messages are stored.
                attach.setSize(fs::file_size(oskit::AppFolders::documents() / item.path));
                attach.setStatus(1);
            }
            XJDataHelper::insertAttach(attach);
        }
    }

    // Lets the background work finish and its results reach the main thread.
    void settle()
    {
        // One wait is not enough: a result delivered to the main thread may start further
        // background work. Each round first drains the background queue and then lets the main
        // thread take the results.
        for (int round = 0; round < 5; ++round) {
            oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
            advance(50);
        }
    }

    // True only when the command exits with 0; its output is discarded, so the caller's assertion
    // has to say what went wrong.
    static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

    // The row scrolled to the middle of the table, and the cell showing it.
    std::shared_ptr<oskit::ui::UITableViewCell> showRow(long index)
    {
        // Without animation the new offset holds at once, and the layout that follows can put the
        // row's cell in place before it is asked for.
        chat->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated(
            {0, index}, oskit::ui::UITableViewScrollPosition::middle, false);
        window->layoutIfNeeded();
        return chat->tableView()->cellForRowAtIndexPath({0, index});
    }

    // The view's area in points on the screen.
    static CGRect onScreen(const oskit::ui::UIView& view) { return view.convertRect_toView(view.bounds(), nullptr); }

    static std::uint32_t pixelAt(const oskit::ui::UIImage& screen, double x, double y)
    {
        // Callers pass points, the picture is addressed in pixels: at a scale of 2 the point (10,
        // 20.5) reads pixel (20, 41).
        const double scale = oskit::ui::UIScreen::mainScreen().scale();
        return screen.colorAtPixel(static_cast<int>(x * scale), static_cast<int>(y * scale)).rgbHex();
    }

    // Pixels as dark as drawn text within the area.
    static int inkIn(const oskit::ui::UIImage& screen, CGRect area)
    {
        int ink = 0;
        // Half-point steps take four samples per square point, so an area of 10 by 10 points gives
        // 400. The thresholds in the tests count these samples, not points.
        for (double y = area.minY(); y < area.maxY(); y += 0.5) {
            for (double x = area.minX(); x < area.maxX(); x += 0.5) {
                const auto rgb = pixelAt(screen, x, y);
                // Dark means that the three channels add up to less than 384, an average below
                // 128. Black gives 0 and counts, white gives 765 and does not.
                ink += ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 0x80 ? 1 : 0;
            }
        }
        return ink;
    }

    // Pixels of a strong colour (drawn text is black or grey) within the area.
    static int colouredIn(const oskit::ui::UIImage& screen, CGRect area)
    {
        int coloured = 0;
        for (double y = area.minY(); y < area.maxY(); y += 0.5) {
            for (double x = area.minX(); x < area.maxX(); x += 0.5) {
                const auto rgb = pixelAt(screen, x, y);
                // The gap between the strongest and the weakest channel tells colour from grey:
                // any grey gives 0, pure blue 255, and more than 96 counts. Given a list,
                // std::minmax returns values rather than references, so the binding does not
                // dangle.
                const auto [low, high] = std::minmax({(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF});
                coloured += high - low > 0x60 ? 1 : 0;
            }
        }
        return coloured;
    }
};

// The order matters: media files, then messages, then the chat, then a first pass over the rows
// that starts the background work, and only after that the pass that checks and draws. A check
// made in the first pass could meet a cell still without its picture.
TEST_F(ChatScreenKindsPictureTest, EveryKindShowsInItsCellWhereItsLayoutRecordPutsIt)
{
    ASSERT_TRUE(run("command -v ffmpeg")) << "ffmpeg makes the video";
    // The app's bundle also holds the input's pictures, the emoticons among them.
    for (const auto& entry : fs::directory_iterator(fs::path(ZUL_SOURCE_DIR) / "ZULPro/view/message/input/Bundle"))
        fs::copy(entry.path(), oskit::AppFolders::resources() / entry.path().filename(), fs::copy_options::overwrite_existing);
    const auto documents = oskit::AppFolders::documents();
    // A single blue frame, so that the video's picture can be recognised by colour alone. Both
    // sides are even because yuv420p halves the colour planes in each direction.
    ASSERT_TRUE(run("ffmpeg -y -f lavfi -i color=blue:s=64x112 -frames:v 1 -c:v libx264 -pix_fmt yuv420p '" +
                    (documents / "clip.mp4").string() + "'"));
    const auto photo = UIImagePNGRepresentation(*oskit::ui::UIImage::imageWithColor(UIColor::colorWithRGBHex(kPhotoColour), {400, 300}));
    std::ofstream(documents / "photo.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
    // Four seconds of sound at 11,025 samples a second, 44,100 samples in all. A step of 0.25
    // radians gives a tone of about 439 Hz, and the amplitude of 8000 stays well within 16 bits.
    oskit::device::AudioSamples tone{11025, {}};
    for (int i = 0; i < 11025 * 4; ++i) tone.mono.push_back(static_cast<std::int16_t>(8000 * std::sin(i * 0.25)));
    ASSERT_TRUE(oskit::device::AudioFileCodec::encodeAacFile(tone, (documents / "note.m4a").string()));

    // The order of this table is the order of the rows. The second column is compared with the
    // cell's className(), so renaming a cell class means changing it here too. A new kind also
    // needs a reference picture named after its id.
    const std::vector<Kind> kinds = {
        {"text", "TextChatCell_iPhone", true, {}},
        {"sign", "ConfirmChatCell_iPhone", true, {{XJAttach::TYPE_TEXT(), "sealed"}}, Message::SIGN_MESSAGE_FLAG},
        {"audio-call", "AVChatCell_iPhone", false, {{XJAttach::TYPE_AV_AUDIO(), "Call 01:05"}}},
        {"video-call", "AVChatCell_iPhone", true, {{XJAttach::TYPE_AV_VIDEO(), "Call 00:12"}}},
        {"photo", "PictureChatCell_iPhone", false, {{XJAttach::TYPE_SCREENSHOT(), "photo.png", "photo.png"}}},
        {"video", "VideoChatCell_iPhone", true, {{XJAttach::TYPE_VIDEO(), "clip.mp4", "clip.mp4"}}},
        {"file", "AttachChatCell_iPhone", true, {{XJAttach::TYPE_FILE(), "plan.pdf"}}},
        {"voice", "SoundChatCell_iPhone", false, {{XJAttach::TYPE_VOICE(), "note.m4a", "note.m4a"}}},
        {"place", "LocationChatCell_iPhone", true, {{XJAttach::TYPE_LOCATION(), "1;2;88 Century Ave;Tower A"}}},
        {"app", "AppChatCell_iPhone", true, {{XJAttach::TYPE_APP(), "<a><title>Leave form</title><desc>Apply</desc></a>"}}},
        {"custom", "ExtAppChatCell_iPhone", false, {{XJAttach::TYPE_CUSTOM(), "<c><title>Vote today</title></c>"}}},
        {"mixed", "MessageCell_iPhone", true,
         {{XJAttach::TYPE_TEXT(), "see this"}, {XJAttach::TYPE_SCREENSHOT(), "photo.png", "photo.png"}}},
    };
    storeUser(kPartner, "Gus");
    for (std::size_t i = 0; i < kinds.size(); ++i) storeKind(kinds[i], static_cast<int>(i));
    // From the oldest message on, every row is loaded.
    open(conversation(kPartner, "Gus", XJMessage::MSGTYPE_MSG()), std::to_string(START_MICROS), true);
    // The tip is added to the open chat and not stored, so it follows the twelve stored messages
    // as row 12.
    chat->addTipRow("Gus recalled a message");
    const auto& rows = chat->allMessagesFrame();
    // Twelve kinds and the tip make 13 rows. The loops below index rows and kinds alike, so a
    // missing row has to stop the test here.
    ASSERT_EQ(rows.size(), kinds.size() + 1);
    // Every row shown once asks for its thumbnail or first frame, which are made in the background.
    for (std::size_t i = 0; i < rows.size(); ++i) showRow(static_cast<long>(i));
    settle();
    // The cells were filled before the thumbnails existed; reloading has them filled again now
    // that the results are there.
    chat->tableView()->reloadData();

    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const auto& kind = kinds[i];
        // A null here means that the row has no cell or that its cell is not a message cell;
        // everything below relies on that type.
        const auto cell = std::dynamic_pointer_cast<BaseMessageCell_iPhone>(showRow(static_cast<long>(i)));
        ASSERT_NE(cell, nullptr) << kind.id;
        EXPECT_STREQ(cell->className(), kind.cellClass) << kind.id;
        EXPECT_EQ(cell->messageFrame(), rows[i]) << kind.id;
        EXPECT_DOUBLE_EQ(cell->frame().size.height, rows[i]->cellHeight()) << kind.id;
        // The bubble lies on its sender's side of the screen.
        const auto bubble = onScreen(*cell->contentBtn());
        // Only the edge nearest the sender is compared with the middle of the 375-point screen,
        // 187.5, since a wide bubble may reach across it. An outgoing bubble must also end within
        // the screen.
        if (kind.incoming) {
            EXPECT_LT(bubble.minX(), 375.0 / 2) << kind.id;
        } else {
            EXPECT_GT(bubble.maxX(), 375.0 / 2) << kind.id;
            EXPECT_LE(bubble.maxX(), 375) << kind.id;
        }
        // Drawn while this row is still scrolled to the middle, because the areas measured below
        // hold only for this scroll position.
        const auto screen = drawScreen(std::string("chat-kinds-") + kind.id);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(testkit::ReferencePictures::screenMatches(std::string("chat_kinds_") + kind.id));
        if (!kind.incoming) {
            // Every outgoing row here is sent and unread: the whole word left of its bubble.
            const auto& state = *cell->statusBtn();
            EXPECT_EQ(state.currentTitle(), "Unread") << kind.id;
            const auto word = onScreen(*state.titleLabel());
            // sizeThatFits gives the width the word needs; a label narrower than that would cut
            // it.
            EXPECT_GE(word.size.width, state.titleLabel()->sizeThatFits({}).width) << kind.id << ": the word is cut";
            EXPECT_LE(word.maxX(), bubble.minX()) << kind.id;
            EXPECT_GT(colouredIn(*screen, word), 20) << kind.id << ": the word is drawn in its blue";
        }
        // The cell's type picks the extra pixel checks. A cell that matches none of these branches
        // is covered by the general checks above and by its reference picture.
        if (auto* text = dynamic_cast<TextChatCell_iPhone*>(cell.get())) {
            EXPECT_GT(inkIn(*screen, onScreen(*text->label())), 20) << "the text is drawn";
            // The letters are black or grey and add nothing to this count, so the coloured samples
            // have to come from the emoticon.
            EXPECT_GT(colouredIn(*screen, onScreen(*text->label())), 20) << "the emoticon is drawn as its picture";
        } else if (auto* picture = dynamic_cast<PictureChatCell_iPhone*>(cell.get())) {
            const auto area = onScreen(*picture->imageView());
            EXPECT_EQ(pixelAt(*screen, area.midX(), area.midY()), kPhotoColour) << "the photo's own pixels";
        } else if (auto* video = dynamic_cast<VideoChatCell_iPhone*>(cell.get())) {
            const auto area = onScreen(*video->imageView());
            const auto frame = pixelAt(*screen, area.minX() + 6, area.minY() + 6);
            // Video coding shifts colours a little, so bounds replace equality: blue above 192
            // and, in the next check, red below 64. The sample lies six points in from the corner,
            // clear of the picture's edge.
            EXPECT_GT(frame & 0xFF, 0xC0u) << std::hex << frame << ": the video's first frame";
            EXPECT_LT(frame >> 16, 0x40u) << std::hex << frame;
        } else if (auto* call = dynamic_cast<AVChatCell_iPhone*>(cell.get())) {
            const auto icon = onScreen(*call->button()->imageView());
            // Together with the next check this fixes the order from left to right: bubble edge,
            // icon, title, with no overlap of icon and title.
            EXPECT_GE(icon.minX(), bubble.minX()) << kind.id << ": the icon lies inside its bubble, not over the avatar";
            EXPECT_LE(icon.maxX(), onScreen(*call->button()->titleLabel()).minX()) << kind.id;
            EXPECT_GT(colouredIn(*screen, icon), 100) << kind.id << ": the icon is drawn";
        } else if (auto* place = dynamic_cast<LocationChatCell_iPhone*>(cell.get())) {
            EXPECT_GT(inkIn(*screen, onScreen(*place->locationName())), 10) << "the place's name is drawn";
        }
    }
    // The tip has no entry in the table and no sender's side, so it is checked apart from the
    // loop, at index 12.
    const auto tip = std::dynamic_pointer_cast<TipMessageCell_iPhone>(showRow(static_cast<long>(kinds.size())));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->tipLabel()->text(), "Gus recalled a message");
    const auto screen = drawScreen("chat-kinds-tip");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("chat_kinds_tip"));
    ASSERT_NE(screen, nullptr);
    EXPECT_GT(inkIn(*screen, onScreen(*tip->tipLabel())), 10) << "the tip is drawn";
}

}  // namespace
