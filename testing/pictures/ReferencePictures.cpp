/*
 * Draws a screen, a view or takes a ready picture, and lets compare settle the outcome against the
 * PNG of the same name. A match returns before anything is written; otherwise the drawing replaces
 * the reference when rewriting is on, or goes to the test's output folder with a failure message.
 * The folders and the rewriting switch are read from the environment at the time of the check, so
 * a test can change them between checks. The holder function passed to compare turns the changed
 * area into the name of a view, by walking the view tree from front to back.
 */
#include "testing/pictures/ReferencePictures.h"

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <typeinfo>

#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImageCodec.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIViewRenderer.h"
#include "oskit/ui/UIWindow.h"
#include "testing/pictures/PalettePicture.h"
#include "testing/pictures/PictureDifference.h"

namespace testkit {

namespace {

using oskit::ui::CGRect;
using oskit::ui::UIImage;
using oskit::ui::UIView;

// An unset variable and one set to nothing both give an empty path, which callers test with
// empty().
std::filesystem::path folderFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

// A picture with an alpha channel still counts as opaque when every pixel's alpha is 255; the
// first one below that ends the search.
bool opaque(const UIImage& picture)
{
    cairo_surface_t* surface = picture.CGImage();
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return true;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.pixelWidth(); ++x)
            if (row[x] >> 24 != 0xFF) return false;
    }
    return true;
}

// An opaque picture is written in at most 256 colours where that still compares as the same
// picture, else without its alpha channel: a third, or three quarters, of the bytes.
UIImage::Bytes pngOf(const UIImage& picture)
{
    if (!opaque(picture)) return oskit::ui::UIImageCodec::encodePNG(picture.CGImage());
    const PalettePicture palette(picture);
    // The palette form is judged by the same check that later compares the reference, so colours
    // moved further than it tolerates are never stored this way.
    if (PictureDifference(picture, *palette.image(picture.scale())).same()) {
        auto bytes = palette.png();
        if (!bytes.empty()) return bytes;
    }
    if (cairo_image_surface_get_format(picture.CGImage()) == CAIRO_FORMAT_RGB24)
        return oskit::ui::UIImageCodec::encodePNG(picture.CGImage());
    // The picture has an alpha channel here though every pixel is opaque, so copying it to an
    // RGB24 surface drops nothing but the unused channel.
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.pixelWidth(), picture.pixelHeight());
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_surface(cr, picture.CGImage(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto bytes = oskit::ui::UIImageCodec::encodePNG(rgb);
    cairo_surface_destroy(rgb);
    return bytes;
}

bool write(const UIImage& picture, const std::filesystem::path& path)
{
    const auto bytes = pngOf(picture);
    if (bytes.empty()) return false;
    // The error needs no look of its own: without the folder the stream fails to open and the
    // result is false.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string classNameOf(const UIView& view)
{
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer is released with free. When
    // it fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(view).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : typeid(view).name();
}

std::string describe(const UIView& view)
{
    std::string text = classNameOf(view);
    // A label without text falls through to its accessibility label, like other views.
    if (const auto* label = dynamic_cast<const oskit::ui::UILabel*>(&view); label && !label->text().empty())
        text += " \"" + label->text() + "\"";
    else if (!view.accessibilityLabel().empty())
        text += " \"" + view.accessibilityLabel() + "\"";
    return text;
}

// Touching edges count as inside, so an area that equals the outer rectangle is contained.
bool contains(const CGRect& outer, const CGRect& inner)
{
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}

// The frontmost, deepest visible view under the root whose frame holds the area (root points).
const UIView* holderOf(const UIView& root, const CGRect& area)
{
    const auto& subviews = root.subviews();
    // Later subviews lie in front, so the search runs backwards.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        const UIView& child = **it;
        if (child.isHidden() || child.alpha() <= 0) continue;
        // The first child that holds the area settles the branch; siblings behind it are not
        // tried. An area that spans two children fits neither, and then the root is the answer, so
        // the result is never null.
        if (contains(child.convertRect_toView(child.bounds(), &root), area)) {
            // The child is the root of the next step, so the area must be in its coordinates.
            const CGRect inChild = root.convertRect_toView(area, &child);
            return holderOf(child, inChild);
        }
    }
    return &root;
}

// The view that holds the area of the screen (points), topmost window first.
std::string holderOnScreen(const CGRect& area)
{
    const auto windows = oskit::ui::UIApplication::sharedApplication().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const UIView& window = **it;
        if (window.isHidden() || !contains(window.frame(), area)) continue;
        // The area is in screen points; subtracting the window's origin gives window points: x 30
        // in a window at x 20 becomes 10.
        return describe(*holderOf(window, area.offsetBy(-window.frame().origin.x, -window.frame().origin.y)));
    }
    return "the screen";
}

std::string currentTestFolder()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests have slashes in their names, which become nested folders.
    return test ? std::string(test->test_suite_name()) + "." + test->name() : "outside a test";
}

std::string pointsText(const CGRect& area)
{
    std::ostringstream text;
    text << "x " << area.minX() << ", y " << area.minY() << ", " << area.width() << " × " << area.height() << " points";
    return text.str();
}

}  // namespace

bool ReferencePictures::rewriting()
{
    const char* value = std::getenv("ZUL_REWRITE_PICTURES");
    // Any value but 0 and the empty string turns rewriting on, even "false".
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

std::filesystem::path ReferencePictures::referenceFolder() { return folderFromEnvironment("ZUL_PICTURES_DIR"); }

std::filesystem::path ReferencePictures::outputFolder()
{
    auto root = folderFromEnvironment("ZUL_TEST_OUTPUT");
    if (root.empty()) root = ::testing::TempDir();
    return root / currentTestFolder();
}

::testing::AssertionResult ReferencePictures::screenMatches(const std::string& name)
{
    const auto drawn = oskit::ui::UIViewRenderer::imageOfScreen(kScale);
    if (!drawn) return ::testing::AssertionFailure() << "the screen could not be drawn for " << name;
    return compare(*drawn, name, holderOnScreen);
}

::testing::AssertionResult ReferencePictures::viewMatches(UIView& view, const std::string& name)
{
    const auto drawn = oskit::ui::UIViewRenderer::imageOfView(view, kScale);
    if (!drawn) return ::testing::AssertionFailure() << "the view could not be drawn for " << name;
    // The captured reference stays valid because compare calls the function before it returns and
    // does not keep it.
    return compare(*drawn, name, [&view](const CGRect& area) { return describe(*holderOf(view, area)); });
}

::testing::AssertionResult ReferencePictures::pictureMatches(const UIImage& drawn, const std::string& name)
{
    // An empty function leaves the view out of the message.
    return compare(drawn, name, {});
}

::testing::AssertionResult ReferencePictures::compare(const UIImage& drawn, const std::string& name,
                                                      const std::function<std::string(const CGRect&)>& holder)
{
    const auto folder = referenceFolder();
    if (folder.empty())
        return ::testing::AssertionFailure()
               << "ZUL_PICTURES_DIR names no folder of reference pictures: run the test through ctest";
    const auto reference = folder / (name + ".png");
    const auto kept = UIImage::imageWithContentsOfFile(reference.string());
    // Stays null without a readable reference; the code below uses it only after kept has been
    // checked.
    std::unique_ptr<PictureDifference> difference;
    if (kept) difference = std::make_unique<PictureDifference>(drawn, *kept);
    // Comes before the rewriting check, so a reference that still matches keeps its bytes and its
    // file time.
    if (difference && difference->same()) return ::testing::AssertionSuccess();

    if (rewriting()) {
        if (!write(drawn, reference))
            return ::testing::AssertionFailure() << "cannot write the reference picture " << reference;
        return ::testing::AssertionSuccess() << "rewrote " << reference;
    }
    const auto output = outputFolder();
    const auto drawnPath = output / (name + ".png");
    if (!write(drawn, drawnPath)) return ::testing::AssertionFailure() << "cannot write " << drawnPath;
    if (!kept)
        return ::testing::AssertionFailure() << "no reference picture " << reference << " (drawn: " << drawnPath
                                             << "); ZUL_REWRITE_PICTURES=1 makes the drawn one the reference";
    // Must return before the lines below, because with different sizes there is no difference
    // picture to write.
    if (!difference->sameSize())
        return ::testing::AssertionFailure() << name << " is drawn " << drawn.pixelWidth() << " × "
                                             << drawn.pixelHeight() << " pixels, its reference "
                                             << kept->pixelWidth() << " × " << kept->pixelHeight()
                                             << " (drawn: " << drawnPath << ")";
    const auto differencePath = output / (name + ".difference.png");
    write(*difference->picture(), differencePath);
    const CGRect pixels = difference->changedPixels();
    const double scale = drawn.scale() > 0 ? drawn.scale() : 1;
    // Pixels to points: at scale 2, x 24 and width 272 become x 12 and width 136.
    const CGRect area{{pixels.minX() / scale, pixels.minY() / scale}, {pixels.width() / scale, pixels.height() / scale}};
    return ::testing::AssertionFailure() << name << " differs from its reference in " << difference->differingPixels()
                                         << " pixels, within " << pointsText(area)
                                         << (holder ? " (in " + holder(area) + ")" : "") << "; drawn: " << drawnPath
                                         << ", difference: " << differencePath;
}

}  // namespace testkit
