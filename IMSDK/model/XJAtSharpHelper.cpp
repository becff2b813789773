/*
 * Keeps a list of text runs, mentions and topics whose spans follow the edits of an input, and
 * builds message content from it. An edit first removes units, cutting text runs and dropping
 * touched mentions and topics, then inserts the new ones; later spans shift each time. The list is
 * kept in text order, since the order of its sets becomes the order of the message. Tracking
 * leaves it empty under plain typing until the first pick. initXtfMgr must run before getXtfItems
 * and getXtfString, which answer null without it.
 */
#include "IMSDK/model/XJAtSharpHelper.h"

#include <algorithm>

#include "IMSDK/model/IMXTFAT.h"
#include "IMSDK/model/IMXTFSharp.h"
#include "IMSDK/model/IMXTFText.h"
#include "oskit/foundation/Utf16Text.h"

namespace {

using oskit::Utf16Text;

int64_t unitCount(const std::string& text)
{
    return static_cast<int64_t>(Utf16Text::length(text));
}

// Units [from, to), clamped to the text; a character only half inside is left out.
std::string part(const std::string& text, int64_t from, int64_t to = INT64_MAX)
{
    from = std::max<int64_t>(from, 0);
    if (to <= from)
        return {};
    return Utf16Text::substring(text, static_cast<size_t>(from), static_cast<size_t>(to - from));
}

bool isTextSet(const XTFSet& set)
{
    return std::dynamic_pointer_cast<IMXTFText>(set.mItem()) != nullptr;
}

// The cast is unchecked, so callers test isTextSet first.
std::string textOf(const XTFSet& set)
{
    return std::static_pointer_cast<IMXTFText>(set.mItem())->content().value_or("");
}

// Text and length change together, but the start does not; a caller that cuts the front must move
// it.
void setTextOf(XTFSet& set, const std::string& text)
{
    std::static_pointer_cast<IMXTFText>(set.mItem())->setContent(text);
    set.setMLength(unitCount(text));
}

std::shared_ptr<XTFSet> makeSet(std::shared_ptr<IMXTFItem> item, int64_t start, int64_t length)
{
    auto set = std::make_shared<XTFSet>();
    set->setMItem(std::move(item));
    set->setMStartPos(start);
    set->setMLength(length);
    return set;
}

std::shared_ptr<XTFSet> textSet(const std::string& text, int64_t start)
{
    return makeSet(IMXTFText::init(text), start, unitCount(text));
}

// The set of a picked mention or topic: its span covers the trigger character before `pos`.
std::shared_ptr<XTFSet> itemSet(int64_t mode, const std::optional<std::string>& content,
                                int64_t pos, int64_t count)
{
    std::shared_ptr<IMXTFItem> item;
    if (mode == XJAtSharpHelper::MODE_AT())
        item = IMXTFAT::init(content);
    else
        item = IMXTFSharp::init(content);
    // With "Ann " picked after "Hi @", pos is 4 and count 4, so the span starts at 3 with length
    // 5.
    return makeSet(std::move(item), pos - 1, count + 1);
}

bool isPick(int64_t mode)
{
    return mode == XJAtSharpHelper::MODE_AT() || mode == XJAtSharpHelper::MODE_SHARP();
}

int64_t endOf(const XTFSet& set)
{
    return set.mStartPos() + set.mLength();
}

} // namespace

void XJAtSharpHelper::addIMXTFText(const std::optional<std::string>& text)
{
    mXTFList_.push_back(makeSet(IMXTFText::init(text), 0, 0));
}

void XJAtSharpHelper::addIMXTFAT(const std::optional<std::string>& text)
{
    mXTFList_.push_back(makeSet(IMXTFAT::init(text), 0, 0));
}

// The manager shares the item objects with the sets, so later text changes show in it, but added
// or removed sets do not until this runs again.
void XJAtSharpHelper::initXtfMgr()
{
    mXtfMgr_ = IMXTFManager::init();
    for (const auto& set : mXTFList_)
        mXtfMgr_->addItem(set->mItem());
}

std::optional<IMXTFItemList> XJAtSharpHelper::getXtfItems() const
{
    if (!mXtfMgr_)
        return std::nullopt;
    return mXtfMgr_->getItemList();
}

std::optional<std::string> XJAtSharpHelper::getXtfString() const
{
    if (!mXtfMgr_)
        return std::nullopt;
    return mXtfMgr_->toXTFXml();
}

void XJAtSharpHelper::changeToXTF_pos_before_count_mode_content(const std::string& text,
    int64_t pos, int64_t before, int64_t count, int64_t mode,
    const std::optional<std::string>& content)
{
    // Text typed before the first mention or topic is taken from the whole text at the pick.
    if (mXTFList_.empty() && mode == MODE_NORMAL())
        return;
    // Removal comes first because the insertion position refers to the text already shortened.
    deleteChars_pos_before(text, pos, before);
    addChars_pos_count_mode_content(text, pos, count, mode, content);
}

void XJAtSharpHelper::deleteChars_pos_before(const std::string&, int64_t pos, int64_t before)
{
    if (before <= 0 || pos < 0)
        return;
    const int64_t a = pos;
    const int64_t b = a + before;
    // The loop runs over a copy because removeSet changes the list; the sets themselves are
    // shared, so moves and cuts take effect.
    const SetList snapshot = mXTFList_;
    for (const auto& set : snapshot) {
        const int64_t s = set->mStartPos();
        const int64_t e = endOf(*set);
        const bool text = isTextSet(*set);
        if (s <= a && a < e) {
            if (!text) {
                removeSet(set);
                continue;
            }
            // Removing 2 units at 1 from "Hello" at 0 keeps "H" and "lo".
            const std::string old = textOf(*set);
            std::string kept;
            if (b >= e)
                kept = part(old, 0, a - s);
            else if (a == s)
                kept = part(old, b - s);
            else
                kept = part(old, 0, a - s) + part(old, b - s);
            setTextOf(*set, kept);
            if (set->mLength() == 0)
                removeSet(set);
        } else if (a < s && b >= e) {
            removeSet(set);
        } else if (s < b && b < e) {
            if (!text) {
                removeSet(set);
                continue;
            }
            setTextOf(*set, part(textOf(*set), b - s));
            // The run now begins where the deletion did: removing 4 units at 3 from a run spanning
            // 5 to 10 leaves its last 3 units at 3.
            set->setMStartPos(a);
        } else if (b <= s) {
            set->setMStartPos(s - before);
        }
    }
}

void XJAtSharpHelper::addChars_pos_count_mode_content(const std::string& text, int64_t pos,
    int64_t count, int64_t mode, const std::optional<std::string>& content)
{
    if (count <= 0 || pos < 0)
        return;
    // Outside the calling contract: nothing to track.
    if (pos + count > unitCount(text) || (isPick(mode) && pos < 1))
        return;
    const std::string inserted = part(text, pos, pos + count);

    if (mXTFList_.empty()) {
        insertIntoEmptyList(text, pos, count, mode, content);
        return;
    }
    // The copy keeps sets created by insertIntoSpan out of the loop, since they already have their
    // final positions.
    const SetList snapshot = mXTFList_;
    for (const auto& set : snapshot) {
        // At a shared border the set that starts at pos takes the insertion, not the one that ends
        // there.
        const int64_t s = set->mStartPos();
        if (s <= pos && pos < endOf(*set))
            insertIntoSpan(set, pos, inserted, mode, content);
        else if (s > pos)
            set->setMStartPos(s + count);
    }
    // A set that took the insertion now ends past pos, so nothing is inserted twice.
    if (!mXTFList_.empty() && pos >= endOf(*mXTFList_.back()))
        insertAtEnd(pos, inserted, mode, content);
}

void XJAtSharpHelper::insertIntoSpan(const std::shared_ptr<XTFSet>& set, int64_t pos,
    const std::string& inserted, int64_t mode, const std::optional<std::string>& content)
{
    const int64_t s = set->mStartPos();
    const int64_t n = unitCount(inserted);
    const bool text = isTextSet(*set);
    if (mode == MODE_NORMAL()) {
        if (text) {
            const std::string old = textOf(*set);
            setTextOf(*set, part(old, 0, pos - s) + inserted + part(old, pos - s));
            return;
        }
        // Typing in front of a mention belongs to the text before it.
        const size_t index = indexOf(set);
        if (index > 0 && isTextSet(*mXTFList_[index - 1])) {
            const auto& previous = mXTFList_[index - 1];
            setTextOf(*previous, textOf(*previous) + inserted);
        } else {
            insertAt(index, textSet(inserted, pos));
        }
        // The caller's loop does not shift the set that contains pos, so the item is moved here.
        set->setMStartPos(s + n);
        return;
    }
    if (!isPick(mode))
        return;
    if (!text) {
        insertAt(indexOf(set), textSet(inserted, pos));
        set->setMStartPos(s + n);
        return;
    }
    const std::string old = textOf(*set);
    if (pos == s) {
        setTextOf(*set, inserted + old);
        return;
    }
    // A pick inside a text run splits it; the trigger character before the pick goes.
    const std::string head = part(old, 0, pos - s - 1);
    // For the run "Hi @ there" at 0 and a pick of "Ann " at 4, head is "Hi ", the item spans 3 to
    // 8 and tail " there" starts at 8.
    const std::string tail = part(old, pos - s);
    // The index is taken before a removal, so the item lands in the place of the removed run.
    size_t index = indexOf(set);
    if (head.empty()) {
        removeSet(set);
    } else {
        setTextOf(*set, head);
        ++index;
    }
    insertAt(index, itemSet(mode, content, pos, n));
    if (!tail.empty())
        insertAt(index + 1, textSet(tail, pos + n));
}

void XJAtSharpHelper::insertAtEnd(int64_t pos, const std::string& inserted, int64_t mode,
                                  const std::optional<std::string>& content)
{
    const auto last = mXTFList_.back();
    if (!isTextSet(*last)) {
        mXTFList_.push_back(textSet(inserted, pos));
        return;
    }
    if (isPick(mode)) {
        const std::string old = textOf(*last);
        // The run's last unit is the trigger, which the item's span covers: "Hi @" becomes "Hi ".
        setTextOf(*last, part(old, 0, unitCount(old) - 1));
        mXTFList_.push_back(itemSet(mode, content, pos, unitCount(inserted)));
    } else if (mode == MODE_NORMAL()) {
        setTextOf(*last, textOf(*last) + inserted);
    }
}

void XJAtSharpHelper::insertIntoEmptyList(const std::string& text, int64_t pos, int64_t count,
    int64_t mode, const std::optional<std::string>& content)
{
    if (!isPick(mode))
        return;
    // The text already contains the pick: "Hi @Ann !" with pos 4 and count 4 gives "Hi ", an item
    // from 3 to 8 and "!" at 8.
    const std::string head = part(text, 0, pos - 1);
    const std::string tail = part(text, pos + count);
    if (!head.empty())
        mXTFList_.push_back(textSet(head, 0));
    mXTFList_.push_back(itemSet(mode, content, pos, count));
    if (!tail.empty())
        mXTFList_.push_back(textSet(tail, pos + count));
}

int64_t XJAtSharpHelper::getDelCount(int64_t pos) const
{
    for (const auto& set : mXTFList_) {
        // An item spanning 3 to 8 gives 5 for pos 8 and -1 for pos 7.
        if (!isTextSet(*set) && endOf(*set) == pos)
            return set->mLength();
    }
    return -1;
}

XTSelection XJAtSharpHelper::getNewSelection(const XTSelection& selection) const
{
    XTSelection result = selection;
    // Both ends count as outside, so a selection that only touches an item's border stays put.
    auto inside = [](const XTFSet& set, int64_t position) {
        return set.mStartPos() < position && position < endOf(set);
    };
    for (const auto& set : mXTFList_) {
        if (isTextSet(*set))
            continue;
        const int64_t s = set->mStartPos();
        const int64_t e = endOf(*set);
        // For an item spanning 3 to 8, caret 5 moves to 3 and caret 6 to 8.
        if (selection.mStart() == selection.mEnd()) {
            if (!inside(*set, selection.mStart()))
                continue;
            // A caret goes to the nearer end, to the end on a tie.
            const int64_t to = selection.mStart() - s < e - selection.mStart() ? s : e;
            return XTSelection(to, to);
        }
        // A range grows to take in the whole item.
        if (inside(*set, selection.mStart()))
            result.setMStart(s);
        // The tests use the original selection: with items at 3 to 8 and 9 to 12, a range 4 to 10
        // becomes 3 to 12.
        if (inside(*set, selection.mEnd()))
            result.setMEnd(e);
    }
    return result;
}

void XJAtSharpHelper::removeSet(const std::shared_ptr<XTFSet>& set)
{
    std::erase(mXTFList_, set);
}

void XJAtSharpHelper::insertAt(size_t index, std::shared_ptr<XTFSet> set)
{
    mXTFList_.insert(mXTFList_.begin() + static_cast<std::ptrdiff_t>(std::min(index, mXTFList_.size())),
                     std::move(set));
}

size_t XJAtSharpHelper::indexOf(const std::shared_ptr<XTFSet>& set) const
{
    // An unknown set gives the list size, which insertAt treats as the end.
    return static_cast<size_t>(std::find(mXTFList_.begin(), mXTFList_.end(), set) - mXTFList_.begin());
}
