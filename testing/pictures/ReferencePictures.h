#pragma once
// Compares what a screen or a view shows with a reference picture kept beside the tests, in the
// folder ZUL_PICTURES_DIR names (ctest sets it to the library's tests/pictures). Pictures are
// drawn at scale 1: small files that still show every view. On a difference the picture drawn
// and a picture of the difference go to the test's output folder (ZUL_TEST_OUTPUT, which ctest
// sets to test-output in the build folder, one folder per test) and the check fails naming the
// changed area and the view that holds it.
//
// ZUL_REWRITE_PICTURES=1 writes the drawn picture as the reference where it differs or is
// missing, and passes: a changed reference is then reviewed like code.
//
// Draw what a user would see: the virtual clock, transitions run to their end, and only what
// the test put on the screen (no real time, no names of the machine). Text is laid out with the
// fonts scripts/setup installs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIView.h"

namespace testkit {

class ReferencePictures {
public:
    static constexpr double kScale = 1;

    // Every visible window, as the screen shows them.
    static ::testing::AssertionResult screenMatches(const std::string& name);
    // The view and its subviews at the view's size.
    static ::testing::AssertionResult viewMatches(oskit::ui::UIView& view, const std::string& name);
    // A picture drawn otherwise; the changed area is given in the picture's pixels.
    static ::testing::AssertionResult pictureMatches(const oskit::ui::UIImage& drawn, const std::string& name);

    static bool rewriting();
    // Empty when the environment names no folder.
    static std::filesystem::path referenceFolder();
    static std::filesystem::path outputFolder();

private:
    // holder names the view that holds a changed area (points), where the picture shows views.
    static ::testing::AssertionResult compare(const oskit::ui::UIImage& drawn, const std::string& name,
                                              const std::function<std::string(const oskit::ui::CGRect&)>& holder);
};

}  // namespace testkit
