// The chat rows of a group of 1,000 mixed messages (texts with emoticons and mentions, pictures,
// voice clips, files, replies, text around a picture): the message models read from the store
// and the layout records made from them, and the layout records alone. One row of the first page
// of ten should take well under 1.6 ms, so the 1,000 rows' layout goal is 1.6 s. Beside them, the
// row of one message that mentions every member of a group of 1,000.
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIScreen.h"
#include "bench/support/BenchHome.h"
#include "bench/support/DemoSignIn.h"

namespace {

constexpr int kMessages = 1'000;

// A home with a signed-in user and a group chat of 1,000 stored messages whose pictures and
// voice clips are on disk.
class ChatHome {
public:
    ChatHome()
    {
        oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
        signInDemoUser();
        writeMedia();
        XJDataHelper::beginTransaction();
        for (int i = 0; i < kMessages; ++i) storeMessage(i);
        XJDataHelper::commit();
        for (const auto& record : XJDataHelper::getGroupMsgsByGroupID_limit_offset("g1", kMessages, 0)) records.push_back(record);
    }

    std::vector<std::shared_ptr<XJGroupMsg>> records;

private:
    void writeMedia()
    {
        const auto image = oskit::ui::UIImage::imageWithColor(oskit::ui::UIColor::colorWithRGBHex(0x3366CC), {640, 480});
        picture_ = oskit::ui::UIImagePNGRepresentation(*image);
        const auto voice = oskit::AppFolders::documents() / "clip.m4a";
        const std::string command = "ffmpeg -v quiet -y -f lavfi -i sine=frequency=440:duration=4.6 -ac 1 -ar 11025 -c:a aac '" +
                                    voice.string() + "'";
        if (std::system(command.c_str()) != 0) std::abort();
        voiceSize_ = *oskit::FileManager::fileSize(voice);
    }

    void storeItem(const std::string& msgID, int index, int type, const std::string& name,
                   const std::optional<std::string>& path = std::nullopt, std::uint64_t size = 0)
    {
        XJAttach item;
        item.setId(msgID + "-" + std::to_string(index));
        item.setMsgID(msgID);
        item.setType(type);
        item.setName(name);
        item.setPath(path);
        item.setSize(size);
        item.setStatus(path ? 1 : 0);
        XJDataHelper::insertAttach(item);
    }

    std::string storePicture(const std::string& msgID, int index)
    {
        const std::string name = msgID + "-" + std::to_string(index) + ".png";
        oskit::FileManager::writeAtomically(oskit::AppFolders::documents() / name,
                                            std::string(picture_.begin(), picture_.end()));
        storeItem(msgID, index, XJAttach::TYPE_SCREENSHOT(), name, name, picture_.size());
        return name;
    }

    void storeMessage(int i)
    {
        const std::string id = "m" + std::to_string(i);
        XJGroupMsg msg;
        msg.setId(id);
        msg.setGroupID("g1");
        msg.setFromID(i % 3 == 0 ? "u1" : "u" + std::to_string(100 + i % 7));
        msg.setFromName("Member " + std::to_string(i % 7));
        msg.setComingType(i % 3 == 0 ? 1 : 0);
        msg.setStatus(1);
        msg.setType("11");
        msg.setDate(std::to_string(1'704'067'205'000'000LL + i * 1'000'000LL));
        msg.setSubject("message " + std::to_string(i));
        XJDataHelper::insertGMsg(msg);
        const std::string words = "words /:wx and more words /:jiong of message " + std::to_string(i) + " /:wx";
        switch (i % 10) {
        case 0: case 1: case 2: case 3:
            storeItem(id, 0, XJAttach::TYPE_TEXT(), words);
            storeItem(id, 1, XJAttach::TYPE_AT(), "u7;Member 7");
            storeItem(id, 2, XJAttach::TYPE_TEXT(), " see you");
            break;
        case 4: storePicture(id, 0); break;
        case 5: storeItem(id, 0, XJAttach::TYPE_VOICE(), "clip.m4a", "clip.m4a", voiceSize_); break;
        case 6: storeItem(id, 0, XJAttach::TYPE_FILE(), "report " + std::to_string(i) + ".pdf"); break;
        case 7:
            storeItem(id, 0, XJAttach::TYPE_REPLY(), "m" + std::to_string(i - 1) + ";Member;quoted");
            storeItem(id, 1, XJAttach::TYPE_TEXT(), words);
            break;
        case 8:
            storeItem(id, 0, XJAttach::TYPE_TEXT(), words);
            storePicture(id, 1);
            storeItem(id, 2, XJAttach::TYPE_TEXT(), "after the picture");
            break;
        default: storeItem(id, 0, XJAttach::TYPE_TEXT(), words + " " + words + " " + words); break;
        }
    }

public:
    // A message that mentions every other member of a group of 1,000, a blank between each two.
    std::shared_ptr<XJGroupMsg> mentionsOfAThousand()
    {
        const std::string id = "mentions";
        XJGroupMsg msg;
        msg.setId(id);
        msg.setGroupID("g1");
        msg.setFromID("u101");
        msg.setComingType(0);
        msg.setStatus(1);
        msg.setType("11");
        msg.setDate("1704067205000000");
        XJDataHelper::beginTransaction();
        XJDataHelper::insertGMsg(msg);
        for (int i = 0; i < 999; ++i) {
            storeItem(id, 2 * i, XJAttach::TYPE_AT(), "u" + std::to_string(1000 + i) + ";Member " + std::to_string(i));
            storeItem(id, 2 * i + 1, XJAttach::TYPE_TEXT(), " ");
        }
        XJDataHelper::commit();
        return XJDataHelper::getGMsgByID(id);
    }

private:
    BenchHome home_{"chat-layout-bench"};
    std::vector<std::uint8_t> picture_;
    std::uint64_t voiceSize_ = 0;
};

ChatHome& home()
{
    static ChatHome shared;
    return shared;
}

std::vector<std::shared_ptr<ChatCellFrame>> layOut(const std::vector<std::shared_ptr<Message>>& models)
{
    std::vector<std::shared_ptr<ChatCellFrame>> rows;
    rows.reserve(models.size());
    for (const auto& model : models) {
        auto row = ChatCellFrame::init();
        row->setShowTime(rows.size() % 5 == 0);
        row->setMessage(model);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::shared_ptr<Message>> modelsOf(const std::vector<std::shared_ptr<XJGroupMsg>>& records)
{
    std::vector<std::shared_ptr<Message>> models;
    models.reserve(records.size());
    for (const auto& record : records) {
        auto model = std::make_shared<Message>();
        model->setMsg(record);
        models.push_back(std::move(model));
    }
    return models;
}

// The picture thumbnails are made in the background by the first lay-out; the rows are measured
// once they are all there, as on a chat opened a second time.
void warmUp()
{
    static bool done = false;
    if (done) return;
    done = true;
    const auto models = modelsOf(home().records);
    layOut(models);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto ready = [&] {
        for (const auto& model : models)
            for (const auto& item : model->fileArray())
                if (item->type() == XJAttach::TYPE_SCREENSHOT() && !MultimediaManager::sharedManager()->getThumbWithFileID(item->id()))
                    return false;
        return true;
    };
    while (!ready() && std::chrono::steady_clock::now() < giveUp)
        oskit::MainQueue::runLoop().runUntil(ready, std::chrono::milliseconds(5));
}

void BM_ModelsAndLayoutOf1000MixedRows(benchmark::State& state)
{
    warmUp();
    for (auto _ : state) {
        auto rows = layOut(modelsOf(home().records));
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = kMessages;
}
BENCHMARK(BM_ModelsAndLayoutOf1000MixedRows)->Unit(benchmark::kMillisecond);

void BM_LayoutOf1000MixedRows(benchmark::State& state)
{
    warmUp();
    const auto models = modelsOf(home().records);
    for (auto _ : state) {
        auto rows = layOut(models);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = kMessages;
}
BENCHMARK(BM_LayoutOf1000MixedRows)->Unit(benchmark::kMillisecond);

// Its text run was measured again at every text item, which took time in the square of the items.
void BM_LayoutOfAMessageMentioningAThousandMembers(benchmark::State& state)
{
    static const auto record = home().mentionsOfAThousand();
    auto model = std::make_shared<Message>();
    model->setMsg(record);
    for (auto _ : state) {
        auto rows = layOut({model});
        benchmark::DoNotOptimize(rows);
    }
    state.counters["items"] = static_cast<double>(model->fileArray().size());
}
BENCHMARK(BM_LayoutOfAMessageMentioningAThousandMembers)->Unit(benchmark::kMillisecond);

}  // namespace
