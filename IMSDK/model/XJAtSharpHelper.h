#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/model/IMXTFManager.h"
#include "IMSDK/model/XTFSet.h"
#include "IMSDK/model/XTSelection.h"

// Keeps the text runs, @-mentions and #-topics of a chat input in step with its text and
// builds the message content from them. Positions and counts are UTF-16 units of the input
// text (UTF-8 in the arguments). Reports that break the calling contract (positions outside
// the text, a pick without its trigger character) are ignored.
class XJAtSharpHelper {
public:
    using SetList = std::vector<std::shared_ptr<XTFSet>>;

    static constexpr int64_t MODE_NORMAL() { return 0; }
    static constexpr int64_t MODE_AT() { return 1; }
    static constexpr int64_t MODE_SHARP() { return 2; }

    static std::shared_ptr<XJAtSharpHelper> init() { return std::make_shared<XJAtSharpHelper>(); }

    // Building at send time: items appended in order, spans not tracked.
    void addIMXTFText(const std::optional<std::string>& text);
    void addIMXTFAT(const std::optional<std::string>& text);

    void initXtfMgr();
    std::optional<IMXTFItemList> getXtfItems() const;
    std::optional<std::string> getXtfString() const;

    bool isEmpty() const { return mXTFList_.empty(); }
    void clear() { mXTFList_.clear(); }

    // Live tracking: one edit of the input. `text` is the whole text after the edit; at `pos`
    // `before` units were removed and then `count` inserted.
    void changeToXTF_pos_before_count_mode_content(const std::string& text, int64_t pos,
        int64_t before, int64_t count, int64_t mode, const std::optional<std::string>& content);
    void deleteChars_pos_before(const std::string& text, int64_t pos, int64_t before);
    void addChars_pos_count_mode_content(const std::string& text, int64_t pos, int64_t count,
        int64_t mode, const std::optional<std::string>& content);

    // Length of the mention or topic whose span ends at `pos`, or -1.
    int64_t getDelCount(int64_t pos) const;
    // The selection moved out of the inside of mentions and topics.
    XTSelection getNewSelection(const XTSelection& selection) const;

    XJ_FIELD(SetList, mXTFList, setMXTFList)
    XJ_FIELD(std::shared_ptr<IMXTFManager>, mXtfMgr, setMXtfMgr)

private:
    void removeSet(const std::shared_ptr<XTFSet>& set);
    void insertAt(size_t index, std::shared_ptr<XTFSet> set);
    size_t indexOf(const std::shared_ptr<XTFSet>& set) const;
    void insertIntoSpan(const std::shared_ptr<XTFSet>& set, int64_t pos, const std::string& inserted,
                        int64_t mode, const std::optional<std::string>& content);
    void insertAtEnd(int64_t pos, const std::string& inserted, int64_t mode,
                     const std::optional<std::string>& content);
    void insertIntoEmptyList(const std::string& text, int64_t pos, int64_t count, int64_t mode,
                             const std::optional<std::string>& content);
};
