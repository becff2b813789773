/*
 * Checks that TextPieces::split and join undo each other for a separator that isn't empty.
 */
#include "oskit/foundation/TextPieces.h"

#include <gtest/gtest.h>

using oskit::TextPieces;

namespace {

TEST(TextPiecesTest, SplitKeepsEmptyPiecesAndJoinRestoresTheText) {
    using Pieces = std::vector<std::string>;
    struct Case { std::string text, separator; Pieces pieces; };
    // Splitting gives one piece more than there are separators, so an empty text gives one empty
    // piece. With a two-character separator, a single bar stays in its piece.
    for (const Case& c : {Case{"u1;Alice", ";", {"u1", "Alice"}}, Case{"a;;b", ";", {"a", "", "b"}},
                          Case{"", ";", {""}}, Case{";", ";", {"", ""}}, Case{"abc", ";", {"abc"}},
                          Case{"a||b|", "||", {"a", "b|"}}, Case{"1;2;3;4;5", ";", {"1", "2", "3", "4", "5"}}}) {
        EXPECT_EQ(TextPieces::split(c.text, c.separator), c.pieces) << c.text;
        EXPECT_EQ(TextPieces::join(c.pieces, c.separator), c.text);
    }
    // An empty separator cuts nowhere, so the whole text is one piece.
    EXPECT_EQ(TextPieces::split("a;b", ""), Pieces{"a;b"});
    EXPECT_EQ(TextPieces::join({}, ";"), "");
}

}  // namespace
