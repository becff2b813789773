// Scrolling a chat of 1,000 rows, one cell of each kind in turn (text, sign message, call,
// picture, video, file, location, application card, custom card, mixed content), through a
// table that reuses its cells, each frame drawn at scale 2. The counter is frames a second; a
// phone's screen asks for 60.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "ZULPro/view/message/chat/cells/AVChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/AppChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/AttachChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/ConfirmChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/ExtAppChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/LocationChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/PictureChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/TextChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/VideoChatCell_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/media/resources/MediaResources.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "bench/support/BenchHome.h"
#include "bench/support/DemoSignIn.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UIViewRenderer.h"

namespace {

using namespace oskit::ui;

// Ten kinds repeat over these rows, so each kind has 100 of them.
constexpr int kRows = 1'000;
constexpr double kScrollPerFrame = 40;  // points: a brisk flick
// Given both to the screen before layout and to the renderer for each frame, so the pictures are
// drawn at the scale the rows were laid out for.
constexpr double kScale = 2;

// One kind of row, tying a stored message to the cell that shows it. The identifier is the key of
// the reuse pool, make is called when that pool has no cell to give, and the items become the
// message's attachments in this order. The flag is stored on the message itself, and only the sign
// kind sets it.
struct Kind {
    std::string identifier;
    std::function<std::shared_ptr<BaseMessageCell_iPhone>()> make;
    std::vector<std::pair<int, std::string>> items;  // type, name
    std::uint64_t flag = 0;
};

// Defers building a cell until the table needs one. The identifier passed here must equal the one
// in the same entry of kinds(), because the cell is built with this one while the table's pool is
// asked for the other.
template <class Cell>
std::function<std::shared_ptr<BaseMessageCell_iPhone>()> maker(const std::string& identifier)
{
    // The identifier is captured by copy, because the string passed to maker() is gone by the time
    // the table asks for a cell.
    return [identifier] { return std::make_shared<Cell>(UITableViewCellStyle::defaultStyle, identifier); };
}

// The position in this list decides which rows are of a kind, by index modulo ten: row 13 is a
// picture, since 13 % 10 = 3. Adding an entry shifts the kinds of later rows, but the stored
// messages and the cells stay in step because both read this same list.
std::vector<Kind> kinds()
{
    return {
        {"text", maker<TextChatCell_iPhone>("text"), {{XJAttach::TYPE_TEXT(), "See you at the meeting /:wx [微笑] www.example.com"}}},
        {"sign", maker<ConfirmChatCell_iPhone>("sign"), {{XJAttach::TYPE_TEXT(), "sealed"}}, 0x20000},
        {"call", maker<AVChatCell_iPhone>("call"), {{XJAttach::TYPE_AV_VIDEO(), "Video call 03:12"}}},
        {"picture", maker<PictureChatCell_iPhone>("picture"), {{XJAttach::TYPE_SCREENSHOT(), "photo.png"}}},
        {"video", maker<VideoChatCell_iPhone>("video"), {{XJAttach::TYPE_VIDEO(), "clip.mp4"}}},
        {"file", maker<AttachChatCell_iPhone>("file"), {{XJAttach::TYPE_FILE(), "plan.pdf"}}},
        {"location", maker<LocationChatCell_iPhone>("location"), {{XJAttach::TYPE_LOCATION(), "31.2;121.4;88 Century Ave;Tower A"}}},
        {"app", maker<AppChatCell_iPhone>("app"), {{XJAttach::TYPE_APP(), "<a><title>Leave form</title><desc>Apply</desc></a>"}}},
        {"custom", maker<ExtAppChatCell_iPhone>("custom"), {{XJAttach::TYPE_CUSTOM(), "<c><title>Vote</title><target_type>1</target_type></c>"}}},
        {"mixed", maker<MessageCell_iPhone>("mixed"), {{XJAttach::TYPE_TEXT(), "look at this /:wx"}, {XJAttach::TYPE_SCREENSHOT(), "photo.png"}, {XJAttach::TYPE_TEXT(), "and this"}}},
    };
}

// The chat's rows and the table's data source: cells come from the table's pool per kind.
class ChatRows : public UITableViewDataSource, public UITableViewDelegate {
public:
    // Needs a BenchHome that is already set up, as it writes into the app folders. The order
    // matters: media is written before the messages, since store() reads photoSize_, and the
    // layout records come last, when screen size, resources, user and store are all in place.
    ChatRows() : kinds_(kinds())
    {
        UIScreen::mainScreen().setSize({375, 667}, kScale);
        const auto bundle = oskit::AppFolders::home() / "Bundle";
        // A failed write ends the run, rather than letting it time rows whose images are absent.
        if (!MessageResources::writeInto(bundle) || !MediaResources::writeInto(bundle)) std::abort();
        oskit::AppFolders::setResourcesFolder(bundle);
        signInDemoUser();
        writeMedia();
        // One transaction holds the 1,000 messages and their 1,200 items: every ten rows have nine
        // single items and the three of the mixed row.
        XJDataHelper::beginTransaction();
        for (int i = 0; i < kRows; ++i) store(i);
        XJDataHelper::commit();
        // Reading back by ID in index order keeps rows_[i] paired with message "m" + i, which the
        // table callbacks rely on.
        for (int i = 0; i < kRows; ++i) {
            auto model = std::make_shared<Message>();
            model->setMsg(XJDataHelper::getNormalMsgByID("m" + std::to_string(i)));
            auto row = ChatCellFrame::init();
            row->setMessage(model);
            rows_.push_back(row);
        }
    }

    long tableView_numberOfRowsInSection(UITableView&, long) override { return kRows; }
    // Heights come from the finished layout records, so asking for them builds no cell.
    CGFloat tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath) override
    {
        return rows_[std::size_t(indexPath.row)]->cellHeight();
    }
    std::shared_ptr<UITableViewCell> tableView_cellForRowAtIndexPath(UITableView& table, NSIndexPath indexPath) override
    {
        // Must be the same modulo as in store(), otherwise a cell of one kind would be handed a
        // message of another.
        const auto& kind = kinds_[std::size_t(indexPath.row) % kinds_.size()];
        // An empty pool gives a null pointer, which the cast passes on, so the next line makes a
        // new cell.
        auto cell = std::dynamic_pointer_cast<BaseMessageCell_iPhone>(table.dequeueReusableCellWithIdentifier(kind.identifier));
        if (!cell) cell = kind.make();
        // Set on new and reused cells alike; a reused cell still holds the row it showed before.
        cell->setMessageFrame(rows_[std::size_t(indexPath.row)]);
        return cell;
    }

    // Adds up the same heights the delegate reports, so the scroll range agrees with the rows of
    // the table.
    double contentHeight() const
    {
        double height = 0;
        for (const auto& row : rows_) height += row->cellHeight();
        return height;
    }

private:
    void writeMedia()
    {
        const auto photo = UIImage::imageWithColor(UIColor::colorWithRGBHex(0x3366CC), {1200, 900});
        const auto png = UIImagePNGRepresentation(*photo);
        // Kept for store(), which records it as the size of every picture item.
        photoSize_ = png.size();
        if (!oskit::FileManager::writeAtomically(oskit::AppFolders::documents() / "photo.png", std::string(png.begin(), png.end())))
            std::abort();
        const std::string video = (oskit::AppFolders::documents() / "clip.mp4").string();
        // Needs ffmpeg with libx264 on the machine. It makes one second of a 360 by 640 test
        // pattern, and a non-zero exit status ends the run.
        if (std::system(("ffmpeg -v quiet -y -f lavfi -i testsrc=s=360x640:d=1 -c:v libx264 -pix_fmt yuv420p '" + video + "'").c_str()) != 0)
            std::abort();
    }

    // Stores one message and its items. It must run after writeMedia() and inside the
    // constructor's transaction.
    void store(int index)
    {
        const auto& kind = kinds_[std::size_t(index) % kinds_.size()];
        const std::string id = "m" + std::to_string(index);
        XJNormalMsg msg;
        msg.setId(id);
        // Every third row is outgoing. Because 3 and the ten kinds share no factor, each kind
        // appears in both directions: of the picture rows, 3 is outgoing while 13 and 23 are
        // incoming.
        const bool incoming = index % 3 != 0;
        msg.setFromID(incoming ? "u7" : "u1");
        msg.setFromName(incoming ? "Gus" : "zhangsan");
        msg.setReceivers(incoming ? "u1" : "u7");
        // Each row is dated 1,000,000 later than the one before, so no two messages share a date
        // and date order equals index order.
        msg.setDate(std::to_string(1'700'000'000'000'000LL + index * 1'000'000LL));
        msg.setContent("content");
        msg.setType(XJMessage::MSGTYPE_MSG());
        msg.setComingType(incoming ? XJMessage::MSGCOMING_IN() : XJMessage::MSGCOMING_OUT());
        msg.setStatus(incoming ? XJMessage::MSG_STATUS_RECEIVED() : XJMessage::MSG_STATUS_SENDOK());
        msg.setFlag(static_cast<std::int64_t>(kind.flag));
        XJDataHelper::insertNormalMsg(msg);
        for (std::size_t i = 0; i < kind.items.size(); ++i) {
            const auto& [type, name] = kind.items[i];
            XJAttach item;
            // The item's position makes its ID unique within the message: the mixed row 9 gets
            // m9-0, m9-1 and m9-2.
            item.setId(id + "-" + std::to_string(i));
            item.setMsgID(id);
            item.setType(type);
            item.setName(name);
            // Every picture of the chat is the same photo; each keeps a thumbnail of its own.
            const bool file = type == XJAttach::TYPE_SCREENSHOT() || type == XJAttach::TYPE_VIDEO();
            // Only photo.png and clip.mp4 exist on disk. Other items, plan.pdf among them, keep no
            // path and get status 0.
            if (file) item.setPath(name);
            item.setSize(type == XJAttach::TYPE_SCREENSHOT() ? photoSize_ : 0);
            item.setStatus(file ? 1 : 0);
            XJDataHelper::insertAttach(item);
        }
    }

    std::vector<Kind> kinds_;
    std::vector<std::shared_ptr<ChatCellFrame>> rows_;
    std::uint64_t photoSize_ = 0;
};

// Lets the background work the rows and cells asked for (thumbnails, video pictures) finish.
void settle()
{
    // Each round drains the background queue first and then the main queue, where finished work
    // may report back and ask for more. Repeating it lets such chains run out, and the fixed count
    // keeps the wait from going on without end.
    for (int round = 0; round < 20; ++round) {
        oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
        oskit::MainQueue::runUntilIdle();
    }
}

void BM_ScrollMessageCellsAtScale2(benchmark::State& state)
{
    // Declared first so that it is there before the rows write their files, and is destroyed after
    // the table and the rows.
    BenchHome home("zulpro-chat-cells");
    auto rows = std::make_shared<ChatRows>();
    auto table = UITableView::create(CGRectMake(0, 0, 375, 667), UITableViewStyle::plain);
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->reloadData();
    // The largest offset that still fills the 667 points of the table with content.
    const double bottom = rows->contentHeight() - 667;
    // Laying out at once makes the table fetch its cells within this call. The first pass below
    // moves by 600 points, less than the visible 667, so neighbouring stops overlap by 67.
    auto scrollTo = [&](double y) {
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
    };
    // One pass first, so that every thumbnail and video picture is made, as on a chat read before.
    for (double y = 0; y < bottom; y += 600) scrollTo(y);
    settle();
    double offset = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Starts again at the top when the next step would pass the bottom. With a bottom of 100
        // the offsets would run 40, 80, 0, 40.
        offset = offset + kScrollPerFrame > bottom ? 0 : offset + kScrollPerFrame;
        scrollTo(offset);
        auto picture = UIViewRenderer::imageOfView(*table, kScale);
        benchmark::DoNotOptimize(picture);
        ++frames;
    }
    // As a rate, the count of frames is divided by the measured time, which covers layout and
    // drawing but not the setup above.
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollMessageCellsAtScale2)->Unit(benchmark::kMillisecond)->MinTime(SideBySide::minTime(5.0));

}  // namespace
