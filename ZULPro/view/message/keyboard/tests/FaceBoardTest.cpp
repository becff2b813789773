/*
 * Checks the emoticon board by itself: how keys are laid out in pages, how dots and scrolling
 * follow each other, and what happens when its files change or are absent. Each test prepares the
 * map and pictures in the bundle first and then builds a board, because the board takes its keys
 * from those files. A page has 31 emoticons and a delete key, and the number of a tapped key
 * reaches ChosenFaces through the delegate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZULPro/view/message/keyboard/FaceBoard.h"
#include "ZULPro/view/message/keyboard/tests/KeyboardFixture.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

namespace {

// Keeps deletions apart from choices as a plain count, since no test here compares their order.
class ChosenFaces : public FaceBoardDelegate {
public:
    void didSelectFace(long index) override { faces.push_back(index); }
    void deleteFace() override { ++deletes; }
    std::vector<long> faces;
    int deletes = 0;
};

// Makes distinct names "[e0]", "[e1]" and so on; a count of 0 gives an empty list.
std::vector<std::string> namesOfCount(int count)
{
    std::vector<std::string> names;
    for (int n = 0; n < count; ++n) names.push_back("[e" + std::to_string(n) + "]");
    return names;
}

class FaceBoardTest : public KeyboardFixture {
protected:
    std::shared_ptr<FaceBoard> showBoard()
    {
        auto board = FaceBoard::init();
        board->setDelegate(chosen);
        // Places the board at the bottom of the screen, 488 + 179 = 667. The member points to the
        // newest host, so a test can remove that one before building the next board.
        host = std::make_shared<UIView>(CGRectMake(0, 488, SCREEN_WIDTH, 179));
        host->addSubview(board);
        window->addSubview(host);
        return board;
    }

    // Walks the view tree and keeps the order found. Tests use the position in this list as the
    // emoticon's number, so shown[30] must be emoticon 30.
    static std::vector<FaceButton*> keys(FaceBoard& board)
    {
        std::vector<FaceButton*> found;
        board.faceView()->forEachDescendant([&](UIView& view) {
            if (auto* key = dynamic_cast<FaceButton*>(&view)) found.push_back(key);
        });
        return found;
    }

    static std::vector<UIView*> deleteKeys(FaceBoard& board)
    {
        std::vector<UIView*> found;
        board.faceView()->forEachDescendant([&](UIView& view) {
            // FaceButton must be ruled out by name, because an emoticon key would also pass the
            // UIButton check.
            if (dynamic_cast<UIButton*>(&view) && !dynamic_cast<FaceButton*>(&view)) found.push_back(&view);
        });
        return found;
    }

    // Where the key's cell lies in the page view's content.
    static CGRect cellOf(const UIView& key) { return key.superview()->frame(); }

    std::shared_ptr<UIView> host;
    std::shared_ptr<ChosenFaces> chosen = std::make_shared<ChosenFaces>();
};

}  // namespace

TEST_F(FaceBoardTest, ThirtyOneEmoticonsToAPageWithTheDeleteKeyInTheLastPlace)
{
    auto board = showBoard();
    const auto shown = keys(*board);
    ASSERT_EQ(shown.size(), 58u);
    EXPECT_EQ(board->frame(), CGRectMake(0, 0, 375, 179));
    // Number 30 is 3 * 8 + 6, the last place before the delete key.
    EXPECT_EQ(cellOf(*shown[30]), CGRectMake(3 + 6 * 375 / 8.0, 3 + 3 * 40, 375 / 8.0, 40));  // column 6, row 3
    EXPECT_EQ(cellOf(*shown[31]), CGRectMake(3 + 375, 3, 375 / 8.0, 40));                    // page 2 begins
    EXPECT_EQ(shown[30]->frame(), CGRectMake(3, 3, 34, 34));
    const auto deletes = deleteKeys(*board);
    ASSERT_EQ(deletes.size(), 2u);
    // The delete key's cell is wider than the others and set apart from the grid: it starts 2
    // points left of column 7's line and 3 points below the row's 123.
    EXPECT_EQ(cellOf(*deletes[0]), CGRectMake(375 * 7 / 8.0 - 2, 126, 375 / 8.0 + 10, 40));
    EXPECT_EQ(deletes[1]->tag(), 2);
    // 58 emoticons at 31 to a page need two pages, so the content is 2 * 375 wide.
    EXPECT_EQ(board->faceView()->contentSize(), CGSizeMake(750, 179));
    EXPECT_EQ(board->facePageControl()->numberOfPages(), 2);

    board->faceView()->dragBy(-375, 0);
    EXPECT_EQ(board->facePageControl()->currentPage(), 1);
    // Setting the dot alone does not stand for a tap on it, so pageChange is called by hand to
    // scroll the board back to the chosen page.
    board->facePageControl()->setCurrentPage(0);
    board->pageChange();
    EXPECT_EQ(board->faceView()->contentOffset().x, 0);
}

// The page view's width, the dots and the delete keys follow the pages the emoticons fill, so
// the last emoticon can always be scrolled to and tapped.
TEST_F(FaceBoardTest, EveryEmoticonOfTheMapCanBeReachedAndTapped)
{
    struct Case {
        int count;
        long pages;
        long shown;
    };
    // The counts sit on either side of each page limit: 31 fills one page and 32 opens a second.
    // No emoticons still give one page, and 120 stop at three pages with 3 * 31 = 93 keys.
    for (const Case& c : std::vector<Case>{{0, 1, 0}, {1, 1, 1}, {31, 1, 31}, {32, 2, 32}, {62, 2, 62},
                                           {63, 3, 63}, {93, 3, 93}, {120, 3, 93}}) {
        SCOPED_TRACE(c.count);
        // Map and pictures are replaced before showBoard, so that the new board is built from this
        // case's count.
        ASSERT_TRUE(KeyboardResources::writeFaceMap(bundle(), namesOfCount(c.count)));
        ASSERT_TRUE(KeyboardResources::writeSmileys(bundle(), c.count));
        chosen->faces.clear();
        auto board = showBoard();
        EXPECT_EQ(board->faceView()->contentSize().width, 375.0 * static_cast<double>(c.pages));
        EXPECT_EQ(board->facePageControl()->numberOfPages(), c.pages);
        EXPECT_EQ(static_cast<long>(deleteKeys(*board).size()), c.pages);
        const auto shown = keys(*board);
        ASSERT_EQ(static_cast<long>(shown.size()), c.shown);
        // Without keys there is no last one to tap, and back() on an empty list is undefined.
        if (c.shown == 0) continue;

        // The drag is one page longer than the way to the last page, so it also checks that
        // scrolling stops at the end of the content.
        board->faceView()->dragBy(-375.0 * static_cast<double>(c.pages), 0);  // as far as it goes
        EXPECT_EQ(board->facePageControl()->currentPage(), c.pages - 1);
        ASSERT_TRUE(UITestDriver::tap(*shown.back()));
        // Numbers start at 0, so the last of 93 keys reports 92.
        EXPECT_EQ(chosen->faces, std::vector<long>{c.shown - 1});
        host->removeFromSuperview();
    }
}

TEST_F(FaceBoardTest, AMissingMapLeavesOnePageWithItsDeleteKey)
{
    ASSERT_TRUE(oskit::FileManager::removeItem(bundle() / "faceMap.plist"));
    auto board = showBoard();
    EXPECT_TRUE(keys(*board).empty());
    EXPECT_EQ(board->facePageControl()->numberOfPages(), 1);
    ASSERT_EQ(deleteKeys(*board).size(), 1u);
    ASSERT_TRUE(UITestDriver::tap(*deleteKeys(*board).front()));
    EXPECT_EQ(chosen->deletes, 1);

    // A readable plist whose root is an array instead of a dictionary counts as an empty map.
    ASSERT_TRUE(oskit::FileManager::writeAtomically(bundle() / "faceMap.plist", "<plist><array/></plist>"));
    EXPECT_TRUE(FaceBoard::loadFaceMap().empty());
}

TEST_F(FaceBoardTest, AKeyWhosePictureIsMissingStaysBlankAndStillChooses)
{
    ASSERT_TRUE(oskit::FileManager::removeItem(bundle() / "smiley_4@2x.png"));
    auto board = showBoard();
    // Picture names count from 0 like the keys, so smiley_4 belongs to key 4; its neighbour shows
    // that the loss stays with one key.
    auto* key = keys(*board)[4];
    EXPECT_EQ(key->currentImage(), nullptr);
    EXPECT_NE(keys(*board)[5]->currentImage(), nullptr);
    ASSERT_TRUE(UITestDriver::tap(*key));
    EXPECT_EQ(chosen->faces, std::vector<long>{4});
}
