/*
 * Checks the two editors behind the Me tab's profile rows: the one-line field editor, which a key
 * such as JOB or MOBILE configures, and the signature editor with its counter. Both get the same
 * XJUser object, edit it, and react to the notification that reports a save. No server runs here,
 * so the tests post that notification themselves through answer, with a user record for success or
 * a number for an error. Timers are stepped with advance, which pins the 20 ms before a tip and
 * the second before an editor closes.
 */
#include <gtest/gtest.h>

#include "IMSDK/service/XJActions.h"
#include "ZULPro/view/me/MyMainBoard_iPhone.h"
#include "ZULPro/view/me/NoteSettingBoard_iPhone.h"
#include "ZULPro/view/me/UserInfoSettingBoard_iPhone.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

class ProfileEditor : public MeScreenFixture {
protected:
    void SetUp() override
    {
        MeScreenFixture::SetUp();
        // The three values set here are what the editors are expected to show; fields left unset,
        // such as the e-mail, are expected to show as empty text.
        me = storeUser("u1", "Wang Wei");
        me->setJob("Engineer");
        me->setMobile("138 0000 0000");
        me->setNote("Out fishing");
        show(oskit::board::Board::board<oskit::board::Board>());
    }

    std::shared_ptr<UserInfoSettingBoard_iPhone> editField(const std::string& key)
    {
        auto editor = oskit::board::Board::board<UserInfoSettingBoard_iPhone>();
        // The record and key are set before the push, so the screen knows its field when it comes
        // up.
        editor->setEditInfo(me, key);
        return push(editor);
    }

    std::shared_ptr<NoteSettingBoard_iPhone> editNote(std::int64_t rights)
    {
        // The right is written to the login info before the board exists, because the editor's
        // abilities depend on it.
        LoginModel::sharedInstance()->loginInfo()->setProfile_edit(static_cast<int8_t>(rights));
        auto editor = oskit::board::Board::board<NoteSettingBoard_iPhone>();
        editor->setUser(me);
        return push(editor);
    }

    // Replaces what the field holds, as the user would by typing.
    static void retype(UITextField& field, const std::string& text)
    {
        UITestDriver::tap(field);
        // Clearing and inserting go through the field's typing path, where the length limit and
        // the Save button's state are kept up to date.
        field.clearText();
        field.insertText(text);
    }

    static std::shared_ptr<XJUser> record(const std::string& id)
    {
        // A record with nothing but an ID is enough for the editors to tell whose save was
        // confirmed.
        auto user = std::make_shared<XJUser>();
        user->setID(id);
        return user;
    }

    static void answer(std::any object)
    {
        // std::any keeps the exact type it is given, so callers pass std::int64_t{403} and not a
        // plain int, and a shared_ptr<XJUser> for a success.
        oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_SET_USERINFO_DONE(), std::move(object));
    }

    std::string tipText() const
    {
        auto* tip = UITipsView::currentInView(*stack->topBoard()->view()).get();
        return tip ? tip->displayedText() : "";
    }

    // The editors hold this same object, so the tests can see an editor's writes in it.
    std::shared_ptr<XJUser> me;
};

TEST_F(ProfileEditor, EachKeyEditsItsOwnFieldWithItsTitleKeyboardAndLimit)
{
    struct Case {
        const char* key;
        const char* title;
        UIKeyboardType keyboard;
        std::size_t limit;
        const char* shown;
    };
    // A limit of 0 does not cut: MOBILE has 0 and keeps "138x0000" whole in a later test. NICKNAME
    // stands for a key without settings of its own, which gives an empty title and the default
    // keyboard.
    const Case cases[] = {
        {"JOB", "Position", UIKeyboardType::defaultType, 20, "Engineer"},
        {"MOBILE", "Mobile", UIKeyboardType::phonePad, 0, "138 0000 0000"},
        {"OPHONE", "Phone", UIKeyboardType::phonePad, 0, ""},
        {"EMAIL", "Email", UIKeyboardType::emailAddress, 0, ""},
        {"ROOMNUM", "Room Number", UIKeyboardType::emailAddress, 0, ""},
        {"NICKNAME", "", UIKeyboardType::defaultType, 0, ""},
    };
    for (const auto& c : cases) {
        auto editor = editField(c.key);
        EXPECT_EQ(editor->title(), c.title) << c.key;
        EXPECT_EQ(editor->textField()->text(), c.shown) << c.key;
        EXPECT_EQ(editor->textField()->keyboardType(), c.keyboard) << c.key;
        EXPECT_EQ(editor->textField()->maxLength(), c.limit) << c.key;
        EXPECT_FALSE(editor->isSaveEnabled()) << c.key;
        // Popping without animation and running what is due puts the plain board back on top for
        // the next key.
        stack->popBoardAnimated(false);
        advance(0);
    }
    auto position = editField("JOB");
    retype(*position->textField(), "Principal engineer of the whole company");
    // The cut falls at 20 characters: 9 for "Principal", a blank, 8 for "engineer", a blank, and
    // the "o".
    EXPECT_EQ(position->textField()->text(), "Principal engineer o");
}

TEST_F(ProfileEditor, SaveIsEnabledOnlyForAChangeButAnyMobileChangeCounts)
{
    auto position = editField("JOB");
    retype(*position->textField(), "Manager");
    EXPECT_TRUE(position->isSaveEnabled());
    // Typing the stored value again disables Save, so the button follows the difference from the
    // record and not the fact that something was typed.
    retype(*position->textField(), "Engineer");
    EXPECT_FALSE(position->isSaveEnabled());
    tapText("Save");  // disabled: nothing is tried, so no tip
    EXPECT_EQ(tipText(), "");
    stack->popBoardAnimated(false);
    advance(0);

    auto mobile = editField("MOBILE");
    retype(*mobile->textField(), "138 0000 0000");  // the old number again
    EXPECT_TRUE(mobile->isSaveEnabled());
}

TEST_F(ProfileEditor, AMobileWithALetterOrIdeographIsRefusedAndNothingIsSent)
{
    // One entry has a letter among digits, one has ideographs before digits, and one is a lone
    // ideograph.
    for (const char* refused : {"138x0000", "电话 138", "\xE9\xBE\xA5"}) {
        auto mobile = editField("MOBILE");
        retype(*mobile->textField(), refused);
        ASSERT_TRUE(tapText("Save"));
        EXPECT_EQ(tipText(), "Does not meet the format requirements") << refused;
        EXPECT_EQ(me->mobile(), refused);  // the record already holds it, as the caller's object
        stack->popBoardAnimated(false);
        // Lets the refusal tip go before the next entry, so a tip left over cannot satisfy the
        // check.
        advance(3000);
    }
    // Digits, blanks, dashes and a plus pass the check; offline the save reports it cannot go out.
    auto mobile = editField("MOBILE");
    retype(*mobile->textField(), "+86 138-0000-0000");
    ASSERT_TRUE(tapText("Save"));
    EXPECT_EQ(tipText(), "Please check your network");
    EXPECT_EQ(stack->topBoard(), mobile.get());
}

TEST_F(ProfileEditor, ASavedRecordOfThisUserClosesTheEditorASecondAfterTheTip)
{
    auto position = editField("ROOMNUM");
    retype(*position->textField(), "B-204");
    answer(record("u2"));  // another screen's save: no tip, the editor stays
    // The usual 20 ms pass first, which shows that u2's record scheduled no tip at all.
    advance(20);
    EXPECT_EQ(tipText(), "");
    answer(std::int64_t{403});
    // 19 ms is still too early and the next 1 ms reaches 20, which fixes the delay from both
    // sides.
    advance(19);
    EXPECT_EQ(tipText(), "");
    advance(1);
    // The wording for code 403 is left open; what counts is that a tip appears and the editor
    // stays.
    EXPECT_NE(tipText(), "");
    EXPECT_EQ(stack->topBoard(), position.get());
    advance(3000);

    answer(record("u1"));
    advance(20);
    EXPECT_EQ(tipText(), "Modify successfully");
    advance(999);
    EXPECT_EQ(stack->topBoard(), position.get());
    // This millisecond completes the second after the tip and starts the close; the 1000 ms after
    // it let the animation finish.
    advance(1);
    advance(1000);
    EXPECT_EQ(stack->boards().size(), 1u);
}

TEST_F(ProfileEditor, TheSignatureIsCutAtFiftyAndAnEmptyOneCannotBeSaved)
{
    auto note = editNote(NoteSettingBoard_iPhone::signatureRight);
    EXPECT_EQ(note->title(), "What's up");
    // "Out fishing" has 11 characters, so the counter is right before anything is typed.
    EXPECT_EQ(note->tip()->text(), "11/50");
    UITestDriver::tap(*note->desc());
    // The 11 characters present and 60 more would make 71; the editor keeps 50.
    note->desc()->insertText(std::string(60, 'x'));
    EXPECT_EQ(oskit::Utf16Text::length(note->desc()->text()), 50u);
    EXPECT_EQ(note->tip()->text(), "50/50");
    EXPECT_TRUE(note->isSaveEnabled());
    note->desc()->setText("");
    // Text set from code does not reach the delegate, so the change is reported by hand to refresh
    // the counter and the Save button.
    note->textViewDidChange(*note->desc());
    EXPECT_EQ(note->tip()->text(), "0/50");
    EXPECT_FALSE(note->isSaveEnabled());

    const auto screen = drawScreen("signature_editor");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("signature_editor"));
    ASSERT_TRUE(screen);
    const CGRect tipFrame = note->tip()->convertRect_toView(note->tip()->bounds(), nullptr);
    // The counter must start below the text view; the 1 subtracted leaves a point of tolerance
    // where the two meet.
    EXPECT_GT(tipFrame.origin.y, note->desc()->convertRect_toView(note->desc()->bounds(), nullptr).maxY() - 1);
}

TEST_F(ProfileEditor, ASavedSignatureTakesTheServersNoteAndAnErrorKeepsTheEditorOpen)
{
    auto note = editNote(NoteSettingBoard_iPhone::signatureRight);
    note->desc()->setText("At the lake");
    note->textViewDidChange(*note->desc());
    // An error first and then a success on the same editor: it must still be listening after the
    // failure.
    answer(std::int64_t{500});
    advance(20);
    EXPECT_EQ(stack->topBoard(), note.get());
    advance(3000);
    auto saved = record("u1");
    saved->setNote("At the lake");
    answer(saved);
    advance(20);
    EXPECT_EQ(tipText(), "Modify successfully");
    // The record held "Out fishing" before, so this shows that the confirmed note reached the
    // caller's object.
    EXPECT_EQ(me->note(), "At the lake");
    advance(2000);
    EXPECT_EQ(stack->boards().size(), 1u);
}

TEST_F(ProfileEditor, WithoutTheSignatureRightTheSignatureIsOnlyShown)
{
    // The XOR turns over the low eight bits: the signature right goes to 0 and the others to 1, so
    // no other right can stand in for it.
    auto note = editNote(NoteSettingBoard_iPhone::signatureRight ^ 0xFF);
    EXPECT_FALSE(note->desc()->isEditable());
    EXPECT_EQ(note->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(note->tip()->text(), "11/50");
    answer(record("u1"));
    // The same 2000 ms closed the editor in the test above; without the right, a confirmation for
    // this user must not.
    advance(2000);
    EXPECT_EQ(stack->topBoard(), note.get());
}

TEST_F(ProfileEditor, TheMeTabsSignatureRowOpensTheEditorOnTheStoredRecord)
{
    // The tab works from the stored record, so the changes SetUp made in memory must be written
    // first.
    XJDataHelper::updateUserInfo(*me);
    auto tab = oskit::board::Board::board<MyMainBoard_iPhone>();
    show(tab);
    ASSERT_TRUE(tapText("What's up"));
    advance(1000);
    // The cast gives null for another kind of board, so this also checks which screen the row
    // opened.
    auto* editor = dynamic_cast<NoteSettingBoard_iPhone*>(stack->topBoard());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->desc()->text(), "Out fishing");
}

}  // namespace
