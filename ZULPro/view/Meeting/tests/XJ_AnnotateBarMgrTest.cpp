// The live window's annotation bar: the strip along the full height of its container, the palette
// opened on the lower edge, every toolbar status closing the palette, the kit's sliding leaving the
// handle's look alone, and the more item handed to the owner.
#include <gtest/gtest.h>

#include "ZULPro/view/Meeting/tests/XJ_BarPictures.h"
#include "ZULPro/view/Meeting/window/XJ_AnnotateBarMgr.h"
#include "ZULPro/view/Meeting/window/XJ_AntContainer.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace xj_annotate_bar_mgr_test {

// Keeps the tags in the order the buttons arrive, so a test can tell a forwarded item from one the
// bar kept to itself.
struct MoreRecorder : XJ_AnnotationBarDelegate {
    void annotionBarButton(UIButton& button) override { tags.push_back(button.tag()); }
    std::vector<long> tags;
};

// Drives the bar without a window: the tests call the toolbar's two callbacks, item click and
// status, directly and then read the frames and parents of the strip and the palette.
class XJ_AnnotateBarMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object is shared by the whole process, so state left by an earlier test
        // is cleared before the landscape screen is set up.
        UIApplication::sharedApplication().reset();
        UIScreen::mainScreen().setBounds({{0, 0}, {667, 375}});
        UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientation::landscapeRight);
        bar->setAnnotationBarDelegate(owner);
        // The toolbar is created before the container receives the bar, and one layout pass
        // follows, so the frames the tests read are already in place.
        bar->createAntToolBar();
        container->addAntToolbar(bar);
        container->layoutSubviews();
    }

    static std::shared_ptr<UIButton> kitButton(long tag)
    {
        auto button = UIButton::buttonWithType(UIButtonType::custom);
        button->setTag(tag);
        return button;
    }
    // Open means being a child of the container, whatever isHidden says. That is why a palette can
    // be open and hidden at once when the container has no size.
    bool paletteOpen() const { return bar->paletteView()->superview() == container.get(); }

    // Declared before the bar so that the pictures can already be found when the bar is built, and
    // are still served while it is destroyed.
    XJ_BarPictures pictures;
    std::shared_ptr<XJ_AnnotateBarMgr> bar = XJ_AnnotateBarMgr::init();
    std::shared_ptr<XJ_AntContainer> container = UIView::create<XJ_AntContainer>(CGRect{{0, 227}, {667, 147}});
    std::shared_ptr<MoreRecorder> owner = std::make_shared<MoreRecorder>();
};

TEST_F(XJ_AnnotateBarMgrTest, TheStripRunsTheFullHeightAtTheRightEdgeWithOnlyItsHandleShowing)
{
    auto strip = bar->annotateToolbar();
    ASSERT_EQ(strip->superview(), container.get());
    // The strip is 64 wide and starts at 647. The 20 points of the handle end exactly at the
    // container's edge at 667, and the 44 points of the panel lie beyond it, up to 711.
    EXPECT_EQ(strip->frame(), (CGRect{{667 - 20, 0}, {20 + 44, 147}}));
    // Without a size nothing shows, not even an open palette; with one again everything does.
    bar->TBUIAntToolbar_ItemClick(*kitButton(3));
    ASSERT_TRUE(paletteOpen());
    container->setFrame({});
    container->layoutSubviews();
    EXPECT_TRUE(strip->isHidden());
    EXPECT_TRUE(bar->paletteView()->isHidden());
    container->setFrame({{0, 227}, {667, 147}});
    container->layoutSubviews();
    EXPECT_FALSE(strip->isHidden());
    EXPECT_FALSE(bar->paletteView()->isHidden());
}

TEST_F(XJ_AnnotateBarMgrTest, ThePaletteOpensOnTheLowerEdgeAndEveryStatusClosesIt)
{
    auto palette = kitButton(3);
    bar->TBUIAntToolbar_ItemClick(*palette);
    ASSERT_TRUE(paletteOpen());
    // The palette's frame is in the container's coordinates, so its lower edge is the container's
    // height, 147.
    EXPECT_EQ(bar->paletteView()->frame().maxY(), 147);
    bar->TBUIAntToolbar_ItemClick(*palette);
    EXPECT_FALSE(paletteOpen());

    // The palette is opened anew in each round, and the ASSERT makes sure of it. Otherwise the
    // check for closing would pass on a palette that had never opened.
    for (uint64_t status : {1u, 2u, 3u, 4u, 8u, 9u}) {
        bar->TBUIAntToolbar_ItemClick(*palette);
        ASSERT_TRUE(paletteOpen());
        bar->TBUIAntToolbar_ToolbarStatus(status);
        EXPECT_FALSE(paletteOpen()) << "status " << status;
    }
    // The arrow and clean-screen tools are not on this strip.
    bar->TBUIAntToolbar_ItemClick(*palette);
    for (long tag : {4L, 5L, 0L, 7L}) {
        bar->TBUIAntToolbar_ItemClick(*kitButton(tag));
        EXPECT_TRUE(paletteOpen()) << "tag " << tag;
    }
    // Neither the palette item nor the four tags above may reach the owner. Only tag 6 does, as
    // the last test shows.
    EXPECT_TRUE(owner->tags.empty());
}

TEST_F(XJ_AnnotateBarMgrTest, TheKitSlidesThePanelWithoutTouchingTheHandlesLook)
{
    auto strip = bar->annotateToolbar();
    const double hiddenX = strip->frame().origin.x;
    bar->TBUIAntToolbar_ToolbarStatus(4);
    EXPECT_FALSE(strip->isHiddenToolBar());
    // From 647 the strip moves to 603, so handle and panel together end at 667 and show in full.
    EXPECT_EQ(strip->frame().origin.x, hiddenX - 44);
    EXPECT_FALSE(strip->handle()->isSelected());
    bar->TBUIAntToolbar_ToolbarStatus(8);
    EXPECT_TRUE(strip->isHiddenToolBar());
    EXPECT_EQ(strip->frame().origin.x, hiddenX);
}

TEST_F(XJ_AnnotateBarMgrTest, TheHandleSlidesThePanelAwayAndClosesAnOpenPaletteWithIt)
{
    auto strip = bar->annotateToolbar();
    // The panel has to be out first, because a tap on the handle is then what slides it away.
    bar->TBUIAntToolbar_ToolbarStatus(4);
    bar->TBUIAntToolbar_ItemClick(*kitButton(3));
    ASSERT_TRUE(paletteOpen());
    strip->handle()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(strip->isHiddenToolBar());
    EXPECT_FALSE(paletteOpen());
}

TEST_F(XJ_AnnotateBarMgrTest, TheMoreItemGoesToTheOwner)
{
    bar->TBUIAntToolbar_ItemClick(*kitButton(6));
    EXPECT_EQ(owner->tags, (std::vector<long>{6}));
    // Drops the fixture's reference to the owner while the bar lives on. The click that follows
    // must simply come back without a crash.
    owner.reset();
    bar->TBUIAntToolbar_ItemClick(*kitButton(6));  // an owner that went away hears nothing
}

}  // namespace xj_annotate_bar_mgr_test
