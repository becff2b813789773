/*
 * Takes one banner through its states in a row and checks the text and the spinning after each,
 * and the title's layout for two of them. The banner is reused throughout, so a block starts from
 * what the previous setData left.
 */
#include <gtest/gtest.h>

#include "ZULPro/view/message/NetWorkStatusView_iPhone.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewRenderer.h"

namespace {

TEST(NetWorkStatusViewTest, EachStateShowsItsTextAndIndicatorAndOtherValuesChangeNothing)
{
    auto banner = oskit::board::BoardCell::cell<NetWorkStatusView_iPhone>();
    EXPECT_TRUE(banner->indicator()->isAnimating()) << "spinning before the first state";

    banner->setData(NetWorkStatusView_iPhone::MESSAGE);
    EXPECT_EQ(banner->status()->text(), "Message");
    EXPECT_FALSE(banner->indicator()->isAnimating());
    EXPECT_EQ(banner->status()->frame(), banner->bounds()) << "a plain centred title";
    EXPECT_EQ(banner->status()->textAlignment(), oskit::ui::NSTextAlignment::center);

    banner->setData(NetWorkStatusView_iPhone::GETTING_MESSAGE);
    EXPECT_EQ(banner->status()->text(), "Getting message...");
    EXPECT_TRUE(banner->indicator()->isAnimating());
    // While the indicator spins, the title begins where the indicator ends and takes the rest of
    // the width.
    EXPECT_EQ(banner->status()->frame().origin.x, banner->indicator()->frame().maxX());
    EXPECT_EQ(banner->status()->frame().maxX(), banner->bounds().maxX());
    EXPECT_EQ(banner->status()->textAlignment(), oskit::ui::NSTextAlignment::left);

    banner->setData(NetWorkStatusView_iPhone::NOT_CONNECTED);
    EXPECT_EQ(banner->status()->text(), "Not connected");
    EXPECT_FALSE(banner->indicator()->isAnimating());

    banner->setData(NetWorkStatusView_iPhone::CONNECTING);
    // 5 stands for a value outside the known states: what CONNECTING set just before must survive
    // it.
    banner->setData(5);
    EXPECT_EQ(banner->status()->text(), "Connecting");
    EXPECT_TRUE(banner->indicator()->isAnimating());
}

}  // namespace
