/*
 * Gives the input tests a working panel and records what it tells its owner. SetUp prepares the
 * resources, the window and the board factory; a test then calls makePanel, which connects panel
 * and owner. From there the panel's callbacks land in ChatOwner, which notes them, moves the panel
 * to the reported height and hands edits and caret moves to the mention tracker. Board taps go the
 * other way, through the host into the panel. TearDown undoes the process-wide settings.
 */
#pragma once
// The chat input panel at the bottom of a chat screen's view in a key window, its owner that
// keeps the mention items as the chat screen does, an emoticon board standing in for the
// keyboard library's, a signed-in account and a microphone that hears a tone.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "InputTestResources.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/input/InputMentionTracker.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "ZULPro/view/message/voice/tests/VoiceFixture.h"
#include "oskit/device/CTCallCenter.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIKeyboard.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIWindow.h"

// The emoticon board: emoticon n is row n of the code table.
class TableEmoticonBoard : public ChatInputEmoticonBoard {
public:
    // The host is held weakly, so the board does not keep it alive. tapFace and tapDelete lock it
    // without a check and need a living host.
    TableEmoticonBoard(oskit::ui::CGRect frame, std::weak_ptr<ChatInputEmoticonBoardHost> host)
        : view_(std::make_shared<oskit::ui::UIView>(frame)), host_(std::move(host))
    {
    }
    std::shared_ptr<oskit::ui::UIView> view() const override { return view_; }
    std::optional<std::string> tagOfFace(long number) const override
    {
        // Numbers outside the table give nullopt; the test for negative numbers comes before the
        // cast to an unsigned index, which would turn -1 into a huge one.
        const auto& table = NSStringEmojiReplace::emoticons();
        if (number < 0 || number >= static_cast<long>(table.size())) return std::nullopt;
        return std::string(table[static_cast<std::size_t>(number)].name);
    }
    // A finger on emoticon n, on the delete key.
    void tapFace(long number) { host_.lock()->didSelectFace(number); }
    void tapDelete() { host_.lock()->deleteFace(); }

private:
    std::shared_ptr<oskit::ui::UIView> view_;
    std::weak_ptr<ChatInputEmoticonBoardHost> host_;
};

class ChatOwner : public DetailChatToolViewDelegate, public forbidOtherUserEnableDelegate {
public:
    // Weak, so that the owner does not keep the panel alive once the fixture lets go of it.
    // field() needs it to be set and alive.
    std::weak_ptr<DetailChatToolView> panel;
    InputMentionTracker tracker{std::make_shared<InputTextAttachCache>()};
    std::vector<std::pair<double, double>> heights;  // height, duration
    std::vector<std::string> sentTexts;
    std::vector<std::vector<InputTextAttachCache::Piece>> sentPieces;
    std::vector<std::pair<std::string, std::string>> sentSounds;  // file name, guid
    std::vector<unsigned long> attachmentItems;
    // One entry per send, at the same index as in sentTexts and sentPieces; "" stands for a send
    // without a quote or with one that has no id.
    std::vector<std::string> replyAtSend;
    int locks = 0;
    int unlocks = 0;

    ElasticTextView& field() const { return *panel.lock()->toolBar()->inputTextView(); }

    // Shows the panel's top part, as the chat screen slides it.
    void chatToolView_willChangeShowHeight_duration(DetailChatToolView& view, double height, double duration) override
    {
        // Noted before the superview test, so a report counts even when the panel is in no view.
        heights.emplace_back(height, duration);
        if (view.superview()) {
            auto placed = view.frame();
            // Only the top edge moves; what is not shown hangs below the view. In a view 667 high,
            // a height of 48 puts the panel at 619 and 264 puts it at 403.
            placed.origin.y = view.superview()->bounds().size.height - height;
            view.setFrame(placed);
        }
    }
    void chatToolView_attachmentItemPressedAtIndex(DetailChatToolView&, unsigned long index) override
    {
        attachmentItems.push_back(index);
    }
    bool chatToolViewEditing_shouldChangeTextInRange_replacementText_isEmoji(DetailChatToolView&, oskit::ui::NSRange range,
                                                                             const std::string& text, bool isEmoji) override
    {
        // The tracker's answer goes back to the panel as the verdict on the edit, so mention rules
        // apply here as they do in the chat screen.
        return tracker.shouldChangeText(field(), range, text, isEmoji);
    }
    void chatToolViewEditing_elasticTextViewDidChangeSelection(DetailChatToolView&, ElasticTextViewInternal&) override
    {
        tracker.selectionChanged(field());
    }
    void chatToolView_didSendText(DetailChatToolView& view, const std::string& text) override
    {
        // The quote has to be read during this callback: the panel's bar has none left once the
        // send is over.
        const auto& reply = view.toolBar()->replyMsg();
        replyAtSend.push_back(reply ? reply->id().value_or("") : "");
        sentTexts.push_back(text);
        sentPieces.push_back(tracker.takePieces(text));
    }
    void chatToolView_didSendSound_fileGuid(DetailChatToolView&, const std::string& fileName, const std::string& guid) override
    {
        sentSounds.emplace_back(fileName, guid);
    }
    void forbidOtherOperation() override { ++locks; }
    void restoredOherOperation() override { ++unlocks; }
};

class ChatInputFixture : public VoiceFixture {
protected:
    void SetUp() override
    {
        VoiceFixture::SetUp();
        useInputBundle();
        setScreen({375, 667});
        // Must be in place before a panel asks for its board. The lambda keeps a second reference,
        // so that tests can tap the board the panel uses.
        ChatInputEmoticonBoard::setFactory([this](oskit::ui::CGRect frame, std::weak_ptr<ChatInputEmoticonBoardHost> host) {
            board = std::make_shared<TableEmoticonBoard>(frame, std::move(host));
            return board;
        });
    }

    void TearDown() override
    {
        // A test may end without having built a panel. Focus is given up while the panel, its view
        // and the window still exist.
        if (panel) panel->resignFirstResponder();
        panel.reset();
        chatView.reset();
        window.reset();
        oskit::ui::UIKeyboard::reset();
        oskit::ui::UIApplication::sharedApplication().reset();
        // The factory captured this fixture's address, so it must not outlive the test.
        ChatInputEmoticonBoard::setFactory({});
        VoiceFixture::TearDown();
    }

    // Replaces the window and the chat view, so a test that wants another screen size calls it
    // before makePanel; a panel built earlier would stay in the old view.
    void setScreen(oskit::ui::CGSize size)
    {
        oskit::ui::UIScreen::mainScreen().setSize(size, 2);
        oskit::ui::UIApplication::sharedApplication().reset();
        window = std::make_shared<oskit::ui::UIWindow>();
        window->makeKeyAndVisible();
        chatView = std::make_shared<oskit::ui::UIView>(oskit::ui::CGRect{{0, 0}, size});
        chatView->setBackgroundColor(oskit::ui::UIColor::whiteColor());
        window->addSubview(chatView);
    }

    // The panel as the chat screen sets it up: flags, delegates, then built once; its bar at
    // the bottom of the view.
    void makePanel(const std::function<void(DetailChatToolView&)>& flags = {})
    {
        const auto size = chatView->bounds().size;
        // The top edge leaves 48 points for the bar. The height of 100 is not final: after
        // reloadToolView the tests find 264.
        panel = DetailChatToolView::initWithFrame({{0, size.height - 48}, {size.width, 100}});
        if (flags) flags(*panel);
        panel->delegate = owner;
        panel->myDelegate = owner;
        // Set before the panel is built, since the owner's edit and selection callbacks reach the
        // field through it.
        owner->panel = panel;
        chatView->addSubview(panel);
        panel->reloadToolView();
    }

    ElasticTextView& field() { return *panel->toolBar()->inputTextView(); }
    // The text in wire form, which can be longer than what is displayed: "Hi /:wx/:wx" has 11
    // characters here, but 5 on screen, as each code is one picture.
    std::string realText() { return field().text(); }
    void settle(std::int64_t millis = 0) { oskit::MainQueue::advanceBy(millis); }

    std::shared_ptr<oskit::ui::UIWindow> window;
    std::shared_ptr<oskit::ui::UIView> chatView;
    std::shared_ptr<DetailChatToolView> panel;
    // The test framework makes a new fixture object for each test, so the records start out empty.
    std::shared_ptr<ChatOwner> owner = std::make_shared<ChatOwner>();
    std::shared_ptr<TableEmoticonBoard> board;
};
