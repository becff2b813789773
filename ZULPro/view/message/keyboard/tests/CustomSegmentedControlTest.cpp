/*
 * Checks a bar of segment buttons built from JSON descriptions: where the segments stand, how
 * large they are, which one is selected and what a delegate hears. Most bars come from makeBar(),
 * which passes one rectangle whose origin places the bar and whose size is that of a single
 * segment. Touches are sent to the buttons either as bare control events or as taps through the
 * window, and TouchLog turns the resulting calls into strings. Selection and colours are read back
 * from the buttons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZULPro/view/message/keyboard/CustomSegmentedControl.h"
#include "ZULPro/view/message/keyboard/tests/KeyboardFixture.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

// Each call becomes a word and an index, such as "down 1", so one list comparison checks kind,
// segment and order together.
class TouchLog : public CustomSegmentedControlDelegate {
public:
    void touchDownAtSegmentIndex(unsigned long index) override { events.push_back("down " + std::to_string(index)); }
    void touchUpInsideSegmentIndex(unsigned long index) override { events.push_back("inside " + std::to_string(index)); }
    void touchUpOutsideSegmentIndex(unsigned long index) override
    {
        events.push_back("outside " + std::to_string(index));
    }
    std::vector<std::string> events;
};

Json::Value titledDescriptions(int count)
{
    // Created as an array from the start, so a count of 0 gives an empty array and not a null
    // value.
    Json::Value descriptions(Json::arrayValue);
    for (int i = 0; i < count; ++i) {
        Json::Value segment;
        segment["button-image"] = "defaultEmoji";
        segment["button-highlight-image"] = "defaultEmoji@";
        segment["title"] = "";
        descriptions.append(segment);
    }
    return descriptions;
}

// One flag per segment, so a test sees both that the right one is selected and that no other is.
std::vector<bool> selection(const CustomSegmentedControl& bar)
{
    std::vector<bool> selected;
    for (const auto& button : bar.buttonsArray()) selected.push_back(button->isSelected());
    return selected;
}

class CustomSegmentedControlTest : public KeyboardFixture {
protected:
    // Fixes what most tests don't vary: no divider, font size 12 and tag 9000. The log is the
    // delegate of every bar made here, so its events build up over a test.
    std::shared_ptr<CustomSegmentedControl> makeBar(const Json::Value& descriptions, CGRect rect, long start = 0)
    {
        return CustomSegmentedControl::
            initWithSegmentButtons_dividerImage_fontSize_segmentRect_defaultSelect_tag_delegate(
                descriptions, nullptr, 12, rect, start, 9000, log);
    }

    std::shared_ptr<TouchLog> log = std::make_shared<TouchLog>();
};

}  // namespace

TEST_F(CustomSegmentedControlTest, SegmentsStandSideBySideInTheBarAtTheRectanglesOrigin)
{
    auto bar = makeBar(titledDescriptions(3), CGRectMake(0, 179, 44, 37), 2);
    // The width is 3 * 44 = 132. The rectangle's origin goes to the bar, while the buttons are
    // placed from 0 inside it.
    EXPECT_EQ(bar->frame(), CGRectMake(0, 179, 132, 37));
    EXPECT_EQ(bar->tag(), 9000);
    ASSERT_EQ(bar->buttonsArray().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bar->buttonsArray()[i]->frame(), CGRectMake(44.0 * i, 0, 44, 37));
    // The start index only marks its segment; the colours stay those of the first build.
    EXPECT_EQ(selection(*bar), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(bar->buttonsArray()[0]->backgroundColor(), UIColor::whiteColor());
    EXPECT_EQ(bar->buttonsArray()[2]->backgroundColor(), CustomSegmentedControl::unselectedColor());
    EXPECT_EQ(bar->buttonsArray()[0]->imageForState(UIControlStateSelected),
              bar->buttonsArray()[0]->imageForState(UIControlStateHighlighted));
    // Without this check the comparison above would also pass if both pictures were missing.
    EXPECT_NE(bar->buttonsArray()[0]->imageForState(UIControlStateSelected), nullptr);

    window->addSubview(bar);
    const auto picture = draw(*window, "segment_bar");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*window, "segment_bar"));
    ASSERT_NE(picture, nullptr);
    // The bar starts at y 179, so these points lie 2 points inside its top edge, and 2 points
    // inside a segment or, for 134, past the end at 132.
    EXPECT_EQ(rgbAt(*picture, 2, 181), 0xFFFFFFu);   // first segment white
    EXPECT_EQ(rgbAt(*picture, 46, 181), 0xE6E6E6u);  // the others light grey
    EXPECT_EQ(rgbAt(*picture, 134, 181), 0xFFFFFFu);  // nothing beyond the bar
}

// Any of the touch events used here selects the segment, but only touch down and the two kinds of
// touch up are reported. The drag on segment 2 therefore changes the selection and leaves no entry
// in the log.
TEST_F(CustomSegmentedControlTest, EveryTouchSelectsItsSegmentAndReportsItsKind)
{
    auto bar = makeBar(titledDescriptions(3), CGRectMake(0, 179, 44, 37));
    const auto& buttons = bar->buttonsArray();

    buttons[1]->sendActionsForControlEvents(UIControlEventTouchDown);
    buttons[1]->sendActionsForControlEvents(UIControlEventTouchUpOutside);
    EXPECT_EQ(selection(*bar), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(buttons[1]->backgroundColor(), UIColor::whiteColor());
    EXPECT_EQ(buttons[0]->backgroundColor(), CustomSegmentedControl::unselectedColor());

    buttons[2]->sendActionsForControlEvents(UIControlEventTouchDragInside | UIControlEventTouchDragOutside);
    EXPECT_EQ(selection(*bar), (std::vector<bool>{false, false, true}));

    // The bare events above need no window, but a tap has to find its button on screen.
    window->addSubview(bar);
    ASSERT_TRUE(UITestDriver::tap(*buttons[0]));
    // The second tap meets a segment that is already selected. It must stay selected, not toggle
    // off, and both of its events are reported again.
    ASSERT_TRUE(UITestDriver::tap(*buttons[0]));
    EXPECT_EQ(selection(*bar), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(buttons[0]->isHighlighted());
    EXPECT_EQ(log->events, (std::vector<std::string>{"down 1", "outside 1", "down 0", "inside 0", "down 0", "inside 0"}));
}

// A width or height of 0 in the rectangle means that the picture decides. The three segments take
// theirs from a bundle name, from a file path and from a name that matches nothing.
TEST_F(CustomSegmentedControlTest, SizesComeFromThePictureWhereTheRectangleLeavesThemOpen)
{
    Json::Value descriptions(Json::arrayValue);
    Json::Value fromBundle;
    fromBundle["button-image"] = "defaultEmoji";  // 28 × 28 points
    descriptions.append(fromBundle);
    Json::Value fromFile;
    fromFile["button-image-path"] = (bundle() / "dynamicexpression" / "01_faces" / "expression@2x.png").string();
    descriptions.append(fromFile);
    Json::Value missing;
    missing["button-image"] = "no-such-picture";
    descriptions.append(missing);

    auto bar = makeBar(descriptions, CGRectMake(10, 20, 0, 37));
    EXPECT_EQ(bar->buttonsArray()[0]->frame(), CGRectMake(0, 0, 28, 37));
    EXPECT_EQ(bar->buttonsArray()[1]->frame(), CGRectMake(28, 0, 28, 37));
    // Without a picture there is nothing to take a width from, so the segment is 0 wide but still
    // has its place at 28 + 28 = 56.
    EXPECT_EQ(bar->buttonsArray()[2]->frame(), CGRectMake(56, 0, 0, 37));
    EXPECT_EQ(bar->buttonsArray()[2]->currentImage(), nullptr);
    // An untitled segment keeps no title at all.
    EXPECT_EQ(bar->buttonsArray()[0]->titleForState(UIControlStateNormal), std::nullopt);

    EXPECT_EQ(makeBar(descriptions, CGRectMake(0, 0, 44, 0))->buttonsArray()[0]->frame(), CGRectMake(0, 0, 44, 28));
    auto empty = makeBar(Json::Value(Json::arrayValue), CGRectMake(5, 6, 44, 37));
    // With no segments the bar keeps the origin but has no size, and even the given height of 37
    // is not used.
    EXPECT_EQ(empty->frame(), CGRectMake(5, 6, 0, 0));
}

// Each divider adds its 2 points before the next segment: 44 + 2 = 46, then 46 + 44 + 2 = 92. None
// follows the last segment, so the bar is 3 * 44 + 2 * 2 = 136 wide.
TEST_F(CustomSegmentedControlTest, ADividerStandsBetweenSegmentsAndMovesTheNextOn)
{
    auto divider = UIImage::imageWithColor(UIColor::blackColor(), {2, 37});
    auto bar = CustomSegmentedControl::
        initWithSegmentButtons_dividerImage_fontSize_segmentRect_defaultSelect_tag_delegate(
            titledDescriptions(3), divider, 12, CGRectMake(0, 0, 44, 37), 0, 1, log);
    EXPECT_EQ(bar->buttonsArray()[1]->frame().origin.x, 46);
    EXPECT_EQ(bar->buttonsArray()[2]->frame().origin.x, 92);
    EXPECT_EQ(bar->frame().size.width, 136);
}
