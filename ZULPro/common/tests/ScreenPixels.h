#pragma once
// Pixel checks of drawn screens and bundle pictures, shared by the screens' picture tests.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "oskit/ui/CGContext.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIViewRenderer.h"

namespace screen_pixels {

// Every label drawn holds its text: none is cut (unless it shows names or messages and expects
// the cut) or runs outside its frame. Checks the screen, or the view drawn apart from it.
inline void expectLabelsFit(const std::string& name, const oskit::ui::UIView* view = nullptr)
{
    using oskit::ui::LabelFitCheck;
    const auto misfits = view ? LabelFitCheck::misfitsIn(*view) : LabelFitCheck::misfitsOnScreen();
    EXPECT_EQ(LabelFitCheck::describe(misfits), "") << "labels that do not fit in " << name;
}

// The screen as it shows now, also written to the test's output folder as "<name>.png"; its
// labels are checked.
inline std::shared_ptr<oskit::ui::UIImage> drawScreen(const std::string& name)
{
    auto screen = oskit::ui::UIViewRenderer::imageOfScreen();
    EXPECT_NE(screen, nullptr);
    if (screen) {
        EXPECT_TRUE(oskit::ui::UIViewRenderer::writePNG(
            *screen, (std::filesystem::path(testing::TempDir()) / (name + ".png")).string()));
    }
    expectLabelsFit(name);
    return screen;
}

// Equal within the rounding of 8-bit channels.
inline bool sameColour(const oskit::ui::UIColor& a, const oskit::ui::UIColor& b)
{
    constexpr double tolerance = 2.5 / 255;
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline int opaquePixels(const oskit::ui::UIImage& picture)
{
    int opaque = 0;
    for (int y = 0; y < picture.pixelHeight(); ++y)
        for (int x = 0; x < picture.pixelWidth(); ++x) opaque += picture.colorAtPixel(x, y).alpha() == 1 ? 1 : 0;
    return opaque;
}

inline bool samePicture(const oskit::ui::UIImage& a, const oskit::ui::UIImage& b)
{
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            if (!sameColour(a.colorAtPixel(x, y), b.colorAtPixel(x, y))) return false;
    return true;
}

// How many opaque pixels of the picture the screen shows otherwise than the picture, the picture
// placed at the rectangle (window points, on whole pixels) of a screen drawn at the picture's scale.
inline int pixelsDifferingOnScreen(const oskit::ui::UIImage& screen, oskit::ui::CGRect place,
                                   const oskit::ui::UIImage& picture)
{
    const double scale = picture.scale();
    int differing = 0;
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            const auto colour = picture.colorAtPixel(x, y);
            if (colour.alpha() < 1) continue;
            const int screenX = static_cast<int>(std::lround(place.origin.x * scale)) + x;
            const int screenY = static_cast<int>(std::lround(place.origin.y * scale)) + y;
            differing += sameColour(screen.colorAtPixel(screenX, screenY), colour) ? 0 : 1;
        }
    }
    return differing;
}

// How many pixels of the screen around the rectangle (window points) differ from the picture
// drawn there on the ground colour, as the screen's own drawing places it, between pixels too.
inline int pixelsDifferingFromDrawn(const oskit::ui::UIImage& screen, oskit::ui::CGRect place,
                                    const oskit::ui::UIImage& picture, const oskit::ui::UIColor& ground)
{
    const double scale = screen.scale();
    const double left = std::floor(place.minX() * scale);
    const double top = std::floor(place.minY() * scale);
    const int width = static_cast<int>(std::ceil(place.maxX() * scale) - left);
    const int height = static_cast<int>(std::ceil(place.maxY() * scale) - top);
    const oskit::ui::CGSize box{width / scale, height / scale};
    auto context = oskit::ui::CGContext::createBitmap(box, scale);
    context->setFillColor(ground);
    context->fillRect({{0, 0}, box});
    context->drawImage_inRect(picture, place.offsetBy(-left / scale, -top / scale));
    const auto expected = context->makeImage();
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += sameColour(screen.colorAtPixel(static_cast<int>(left) + x, static_cast<int>(top) + y),
                                    expected->colorAtPixel(x, y))
                             ? 0
                             : 1;
    return differing;
}

// The screen's colour at a point of the window.
inline oskit::ui::UIColor colourAt(const oskit::ui::UIImage& screen, oskit::ui::CGPoint point)
{
    return screen.colorAtPixel(static_cast<int>(point.x * screen.scale()), static_cast<int>(point.y * screen.scale()));
}

}  // namespace screen_pixels
