#include "TBVideo/src/AvModule/I420Rotation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RotationCase {
    const char* name;
    bool clockwise;
    std::vector<std::uint8_t> expected;
};

TEST(I420RotationTest, TurnsEveryPlaneAQuarterTurn)
{
    // A 4x2 picture: luma rows 1 2 3 4 / 5 6 7 8, chroma planes of 2x1: U 10 11, V 20 21.
    const std::vector<std::uint8_t> picture{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 20, 21};
    const RotationCase cases[] = {
        // The top row becomes the right-most column of the 2x4 result.
        {"clockwise", true, {5, 1, 6, 2, 7, 3, 8, 4, 10, 11, 20, 21}},
        // The right-most column becomes the top row.
        {"counter-clockwise", false, {4, 8, 3, 7, 2, 6, 1, 5, 11, 10, 21, 20}},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> turned(picture.size(), 0);
        RotateI420QuarterTurn(picture.data(), 4, 2, turned.data(), c.clockwise);
        EXPECT_EQ(c.expected, turned);
    }
}

TEST(I420RotationTest, FourQuarterTurnsGiveThePictureBack)
{
    std::vector<std::uint8_t> picture(6 * 4 * 3 / 2);
    for (std::size_t n = 0; n < picture.size(); ++n) {
        picture[n] = static_cast<std::uint8_t>(n * 7 + 3);
    }
    std::vector<std::uint8_t> a = picture;
    std::vector<std::uint8_t> b(picture.size());
    int width = 6;
    int height = 4;
    for (int turn = 0; turn < 4; ++turn) {
        RotateI420QuarterTurn(a.data(), width, height, b.data(), true);
        std::swap(a, b);
        std::swap(width, height);
    }
    EXPECT_EQ(picture, a);
}

}  // namespace
