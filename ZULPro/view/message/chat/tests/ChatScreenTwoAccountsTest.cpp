// Two accounts of the loopback company, each with its chat screen of the team's group open:
// alice, in this process, sends through her screen a text with an emoticon and an @-mention of
// bob, a picture, a voice note recorded from a WAV file, a file and a place; bob, in a process of
// his own (the messaging layer is one per process, so a second signed-in client needs one),
// sees each in the cell of its kind with the layout record of an incoming group row, downloads
// the picture and the file, plays the voice note, and reports what he got on his output, which
// this process checks against what was sent. Then alice recalls her text from its menu: the row
// turns into its tip on both screens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/utilites/XJUtil.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/AttachChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/LocationChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/PictureChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/SoundChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/TipMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/tests/CompanyChatFixture.h"
#include "ZULPro/view/message/input/ChatToolBar.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/input/ElasticTextView.h"
#include "ZULPro/view/message/location/ReceivedLocation.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/device/AVAudioPlayer.h"
#include "oskit/device/AudioFileCodec.h"
#include "oskit/device/AudioInputDevice.h"
#include "oskit/foundation/tests/ExternalTool.h"
#include "oskit/ui/UIControl.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/PeerProcess.h"

namespace fs = std::filesystem;

namespace {

using oskit::ui::UITestDriver;

constexpr const char* kServerVariable = "ZUL_CHAT_PEER_SERVER";  // "host port domain" of the company, for bob
constexpr const char* kAlice = "10001";
constexpr const char* kBob = "10002";
constexpr double kLatitude = -17.7134567;                         // a pier near the date line
constexpr double kLongitude = 179.9999924;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// One line of a peer's report, flushed at once so that the other process sees it.
// The value of "<key> <value>" in the peer's output, or empty.
std::string reported(const std::string& output, const std::string& key)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
}

// The first row of the kind, or none.
std::shared_ptr<ChatCellFrame> rowOfKind(const ChatDetailBoard_iPhone& chat, std::uint64_t showType)
{
    for (const auto& row : chat.allMessagesFrame()) {
        if (!row->isTipRow() && row->message()->showType() == showType) return row;
    }
    return nullptr;
}

// The cell the table shows for the row, scrolled into view.
std::shared_ptr<oskit::ui::UITableViewCell> shownCell(ChatDetailBoard_iPhone& chat, const std::shared_ptr<ChatCellFrame>& row)
{
    const auto& rows = chat.allMessagesFrame();
    const auto at = std::find(rows.begin(), rows.end(), row);
    if (at == rows.end()) return nullptr;
    const oskit::ui::NSIndexPath path{0, static_cast<long>(at - rows.begin())};
    chat.tableView()->scrollToRowAtIndexPath_atScrollPosition_animated(path, oskit::ui::UITableViewScrollPosition::middle, false);
    chat.tableView()->layoutIfNeeded();
    return chat.tableView()->cellForRowAtIndexPath(path);
}

// A picture of two colours side by side, so that a receiver can tell its halves apart.
std::shared_ptr<oskit::ui::UIImage> twoColourPicture()
{
    oskit::ui::UIGraphicsBeginImageContextWithOptions({160, 120}, true, 1);
    auto context = oskit::ui::UIGraphicsGetCurrentContext();
    context->setFillColor(oskit::ui::UIColor::colorWithRGBHex(0xD03020));
    context->fillRect({0, 0, 80, 120});
    context->setFillColor(oskit::ui::UIColor::colorWithRGBHex(0x2050D0));
    context->fillRect({80, 0, 80, 120});
    auto picture = oskit::ui::UIGraphicsGetImageFromCurrentImageContext();
    oskit::ui::UIGraphicsEndImageContext();
    return picture;
}

// The team's group open on the screen of the signed-in account, its members known by name.
class TeamChatFixture : public SignedInChatFixture {
protected:
    void openTeamChat()
    {
        storeGroup(kGroup, "Loopback Team");
        storeMember(kGroup, kAlice, "Alice Archer");
        storeMember(kGroup, kBob, "Bob Baker");
        open(conversation(kGroup, "Loopback Team", XJMessage::MSGTYPE_GROUP()), {}, true);
    }
};

// Bob's side, run only as the peer of the test below: signs in, opens the team's chat, and once
// alice's five messages are there checks each row, downloads, plays and reports; then waits for
// the recall.
class ChatScreenTwoAccountsPeer : public TeamChatFixture {
protected:
    void SetUp() override
    {
        TeamChatFixture::SetUp();
        std::istringstream server(environment(kServerVariable));
        std::string host, domain;
        uint16_t port = 0;
        if (!(server >> host >> port >> domain)) GTEST_SKIP() << "run as the peer of a two-account test only";
        signInTo(host, port, domain, "bob", kBob);
    }

    // Waits until the store holds the row's item as downloaded, whole; the file's path.
    std::string downloaded(const std::shared_ptr<ChatCellFrame>& row)
    {
        std::string path;
        runUntil([&] {
            const auto items = XJDataHelper::getAttachs(row->message()->msg()->id());
            if (items.empty() || items.front()->status() != 1) return false;
            path = items.front()->getRealPath().value_or("");
            std::error_code error;
            return fs::file_size(path, error) == items.front()->size() && !error;
        });
        return path;
    }
};

TEST_F(ChatScreenTwoAccountsPeer, BobSeesEachKindDownloadsAndPlaysThemAndSeesTheRecall)
{
    openTeamChat();
    PeerProcess::report("bob opened the chat");
    const std::uint64_t kinds[] = {Message::SHOW_MIXED, Message::SHOW_PICTURE, Message::SHOW_VOICE, Message::SHOW_FILE,
                                   Message::SHOW_LOCATION};
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(std::begin(kinds), std::end(kinds), [&](auto kind) { return rowOfKind(*chat, kind) != nullptr; });
    }));
    // Every row is an incoming group row: avatar on the left, the sender's name above the bubble
    // beside it, and the row tall enough for both.
    for (const auto kind : kinds) {
        const auto row = rowOfKind(*chat, kind);
        EXPECT_EQ(row->message()->type(), 0) << kind;
        EXPECT_EQ(row->message()->msg()->fromID(), kAlice) << kind;
        EXPECT_LT(row->iconF().minX(), row->contentF().minX()) << kind;
        EXPECT_LT(row->contentF().maxX(), 375) << kind;
        EXPECT_GT(row->nameF().size.height, 0) << kind;
        EXPECT_GE(row->cellHeight(), row->contentF().maxY()) << kind;
    }

    // The text, its emoticon and its mention in the mixed cell.
    const auto text = rowOfKind(*chat, Message::SHOW_MIXED);
    auto* textCell = dynamic_cast<MessageCell_iPhone*>(shownCell(*chat, text).get());
    ASSERT_NE(textCell, nullptr);
    ASSERT_NE(textCell->currentlabel(), nullptr);
    PeerProcess::report("bob text " + textCell->currentlabel()->sourceText());

    // The picture: fetched as soon as its row is built, its bubble as wide as its thumbnail is.
    const auto picture = rowOfKind(*chat, Message::SHOW_PICTURE);
    ASSERT_EQ(picture->message()->fileArray().size(), 1u);
    const auto picturePath = downloaded(picture);
    ASSERT_FALSE(picturePath.empty());
    PeerProcess::report("bob picture md5 " + XJUtil::getFileMD5AtPath(picturePath));
    ASSERT_TRUE(runUntil([&] { return MultimediaManager::sharedManager()->getThumbWithFileID(picture->message()->fileArray()[0]->id().value_or("")) != nullptr; }));
    auto* pictureCell = dynamic_cast<PictureChatCell_iPhone*>(shownCell(*chat, picture).get());
    ASSERT_NE(pictureCell, nullptr);
    const auto& shownPicture = *pictureCell->imageView();
    const auto area = shownPicture.convertRect_toView(shownPicture.bounds(), nullptr);
    EXPECT_NEAR(area.size.width / area.size.height, 160.0 / 120.0, 0.05) << "the picture keeps its shape";
    const auto screen = drawScreen("bob-picture");
    ASSERT_NE(screen, nullptr);
    const auto colourAt = [&](double fraction) {
        const double scale = oskit::ui::UIScreen::mainScreen().scale();
        return screen->colorAtPixel(static_cast<int>((area.minX() + area.size.width * fraction) * scale),
                                    static_cast<int>(area.midY() * scale)).rgbHex();
    };
    const auto left = colourAt(0.25), right = colourAt(0.75);
    EXPECT_GT(left >> 16, 0x90u) << std::hex << left << ": the red half on the left";
    EXPECT_LT(left & 0xFF, 0x70u) << std::hex << left;
    EXPECT_GT(right & 0xFF, 0x90u) << std::hex << right << ": the blue half on the right";
    EXPECT_LT(right >> 16, 0x70u) << std::hex << right;

    // The file: fetched when its row's button is tapped.
    const auto file = rowOfKind(*chat, Message::SHOW_FILE);
    EXPECT_DOUBLE_EQ(file->contentF().size.height, 95 + 4);
    auto fileCell = shownCell(*chat, file);
    ASSERT_NE(dynamic_cast<AttachChatCell_iPhone*>(fileCell.get()), nullptr);
    // File rows are tagged from 100.
    auto card = std::dynamic_pointer_cast<AttachCell_iPhone>(fileCell->viewWithTag(100));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*card->status()));
    const auto filePath = downloaded(file);
    ASSERT_FALSE(filePath.empty());
    PeerProcess::report("bob file " + fs::path(filePath).filename().string() + " md5 " + XJUtil::getFileMD5AtPath(filePath));

    // The voice note: fetched with its row, played through the loudspeaker on a tap.
    const auto voice = rowOfKind(*chat, Message::SHOW_VOICE);
    EXPECT_DOUBLE_EQ(voice->contentF().size.height, 40 + 4);
    const auto clip = downloaded(voice);
    ASSERT_FALSE(clip.empty());
    auto* voiceCell = dynamic_cast<SoundChatCell_iPhone*>(shownCell(*chat, voice).get());
    ASSERT_NE(voiceCell, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*voiceCell->button()));
    ASSERT_TRUE(runUntil([] { return !oskit::device::AVAudioPlayer::playedFiles().empty(); }));
    const auto played = oskit::device::AudioFileCodec::decodeMono(oskit::device::AVAudioPlayer::playedFiles().front());
    ASSERT_TRUE(played);
    double energy = 0;
    for (const auto sample : played->mono) energy += static_cast<double>(sample) * sample;
    const double rms = played->mono.empty() ? 0 : std::sqrt(energy / played->mono.size());
    std::ostringstream heard;
    heard.precision(2);
    heard << std::fixed << played->duration() << " rms " << rms;
    PeerProcess::report("bob played " + heard.str());

    // The place, its coordinates as sent.
    const auto place = rowOfKind(*chat, Message::SHOW_LOCATION);
    EXPECT_DOUBLE_EQ(place->contentF().size.height, 95 + 4);
    ASSERT_NE(dynamic_cast<LocationChatCell_iPhone*>(shownCell(*chat, place).get()), nullptr);
    const auto location = ReceivedLocation::fromText(place->message()->fileArray().at(0)->name().value_or(""));
    ASSERT_TRUE(location.hasCoordinates());
    EXPECT_NEAR(*location.latitude, kLatitude, 1e-6);
    EXPECT_NEAR(*location.longitude, kLongitude, 1e-6);
    PeerProcess::report("bob place " + place->message()->fileArray().at(0)->name().value_or(""));
    drawScreen("bob-received");
    PeerProcess::report("bob is ready for the recall");

    ASSERT_TRUE(runUntil([&] { return text->isTipRow(); }));
    EXPECT_EQ(text->tip(), "Alice Archer recalled a message");
    auto tipCell = shownCell(*chat, text);
    ASSERT_NE(dynamic_cast<TipMessageCell_iPhone*>(tipCell.get()), nullptr);
    EXPECT_NE(UITestDriver::findViewWithTextIn(*tipCell, "Alice Archer recalled a message"), nullptr);
    drawScreen("bob-after-recall");
    PeerProcess::report("bob saw the recall");
}

class ChatScreenTwoAccountsTest : public TeamChatFixture {
protected:
    void SetUp() override
    {
        TeamChatFixture::SetUp();
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        signInTo(company.host(), company.port(), company.directory().domain, "alice", kAlice);
    }

    // Runs this client until the peer has written the line (its output is read on a thread).
    bool peerSaid(PeerProcess& peer, const std::string& line)
    {
        return runUntil([&] { return peer.waitForLine(line, 0); });
    }

    // Waits until the row's message is stored as sent.
    bool sent(const std::shared_ptr<ChatCellFrame>& row)
    {
        const auto id = row->message()->msg()->id();
        return runUntil([&] {
            const auto stored = XJDataHelper::getGMsgByID(id);
            return stored && stored->status() == XJMessage::MSG_STATUS_SENDOK();
        });
    }

    DetailChatToolView& panel() { return *chat->mChatToolView(); }

    LoopbackCompany company;
};

TEST_F(ChatScreenTwoAccountsTest, EachKindSentByOneIsShownDownloadedAndPlayedByTheOtherAndARecallReachesBoth)
{
    std::ostringstream server;
    server << company.host() << " " << company.port() << " " << company.directory().domain;
    PeerProcess peer("ChatScreenTwoAccountsPeer.BobSeesEachKindDownloadsAndPlaysThemAndSeesTheRecall",
                    {std::string(kServerVariable) + "=" + server.str()});
    ASSERT_TRUE(peerSaid(peer, "bob opened the chat")) << peer.output();
    openTeamChat();

    // A text with an emoticon's code and bob picked as a mention from the members a typed "@" offers.
    auto& field = *panel().toolBar()->inputTextView()->internalTextView();
    ASSERT_TRUE(UITestDriver::tap(field));
    ASSERT_TRUE(UITestDriver::typeText("lunch /:wx "));
    ASSERT_TRUE(UITestDriver::typeText("@"));
    ASSERT_NO_FATAL_FAILURE(pickMention(kBob));
    ASSERT_TRUE(UITestDriver::tap(field));
    ASSERT_TRUE(UITestDriver::typeText("at noon"));
    ASSERT_TRUE(UITestDriver::pressReturn());
    const auto text = chat->allMessagesFrame().back();
    ASSERT_TRUE(sent(text));

    // A picture as the camera hands it over.
    chat->uploadImage(twoColourPicture());
    const auto picture = chat->allMessagesFrame().back();
    ASSERT_EQ(picture->message()->showType(), Message::SHOW_PICTURE);
    ASSERT_TRUE(sent(picture));
    const auto pictureSent = picture->message()->fileArray().at(0)->getRealPath().value_or("");

    // A voice note: three seconds of a tone from the microphone, held to talk.
    oskit::device::AudioSamples tone{22050, {}};
    for (int i = 0; i < 22050 * 3; ++i)
        tone.mono.push_back(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * i / 22050.0)));
    const auto wav = (oskit::AppFolders::home() / "spoken.wav").string();
    ASSERT_TRUE(oskit::device::AudioFileCodec::writeWavFile(tone, wav));
    oskit::device::AudioInputDevice::shared().setInputFile(wav);
    ASSERT_TRUE(UITestDriver::tap(*panel().mTextSoundButton()));
    panel().recordButton()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchDown);
    advance(3000);
    panel().recordButton()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
    ASSERT_TRUE(runUntil([&] { return chat->allMessagesFrame().back()->message()->showType() == Message::SHOW_VOICE; }));
    const auto voice = chat->allMessagesFrame().back();
    ASSERT_TRUE(sent(voice));
    const auto clip = voice->message()->fileArray().at(0)->getRealPath().value_or("");
    EXPECT_EQ(ExternalTool::output("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of default=nw=1 '" +
                                   clip + "'"),
              "codec_name=aac\nsample_rate=11025\nchannels=1\n");

    // A file from the local files.
    const fs::path file = fs::path(ArchiveManager::sharedManager()->absoluteFilePath()) / "minutes.pdf";
    fs::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary);
        for (unsigned i = 0; i < 96 * 1024; ++i) out.put(static_cast<char>((i * 7919u) >> 3));
    }
    chat->sendLocalFile(file.string());
    ASSERT_TRUE(sent(chat->allMessagesFrame().back()));

    // A place near the date line, where a 32-bit float would move it by most of a metre.
    chat->sendLocationMessageWithLatitude_andLongitude_andLoctionInf_andLocName(kLatitude, kLongitude, "Pier Road",
                                                                                 "Ferry pier");
    ASSERT_TRUE(sent(chat->allMessagesFrame().back()));

    ASSERT_TRUE(peerSaid(peer, "bob is ready for the recall")) << peer.output();
    const auto output = peer.output();
    // The emoticon's code is shown by its name, which the label draws as its picture.
    EXPECT_EQ(reported(output, "bob text"), "lunch [微笑] @Bob Baker at noon");
    EXPECT_EQ(reported(output, "bob picture md5"), XJUtil::getFileMD5AtPath(pictureSent));
    EXPECT_EQ(reported(output, "bob file"), "minutes.pdf md5 " + XJUtil::getFileMD5AtPath(file.string()));
    EXPECT_EQ(reported(output, "bob place"), "-17.713457;179.999992;Pier Road;Ferry pier");
    double seconds = 0, rms = 0;
    ASSERT_EQ(std::sscanf(reported(output, "bob played").c_str(), "%lf rms %lf", &seconds, &rms), 2) << output;
    EXPECT_NEAR(seconds, 3.0, 0.3);
    EXPECT_GT(rms, 2000) << "the tone, not silence";

    // Alice recalls her text from its menu.
    auto textCell = shownCell(*chat, text);
    ASSERT_NE(textCell, nullptr);
    ASSERT_TRUE(UITestDriver::longPressAtPoint(*textCell, {text->contentF().midX(), text->contentF().midY()}));
    ASSERT_TRUE(UITestDriver::tapText("Recall"));
    ASSERT_TRUE(runUntil([&] { return text->isTipRow(); }));
    EXPECT_EQ(text->tip(), "You've recalled a message");
    EXPECT_NE(UITestDriver::findViewWithTextIn(*shownCell(*chat, text), "You've recalled a message"), nullptr);
    drawScreen("alice-after-recall");

    ASSERT_TRUE(peerSaid(peer, "bob saw the recall")) << peer.output();
    EXPECT_EQ(peer.finish(), 0) << peer.output();
}

}  // namespace
