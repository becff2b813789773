#include <gtest/gtest.h>
#include <cairo.h>

#include <string>

#include "UIKitFixture.h"
#include "oskit/foundation/tests/ExternalTool.h"
#include "oskit/ui/QRCodeGenerator.h"
#include "oskit/ui/UIImage.h"

using namespace oskit::ui;

namespace {
// What zbarimg reads from the code drawn 4 pixels a module (no smoothing), as a screen shows it.
std::string readBack(const UIImage& code, const std::string& file) {
  const int scale = 4;
  cairo_surface_t* big =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, code.pixelWidth() * scale, code.pixelHeight() * scale);
  cairo_t* cr = cairo_create(big);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, code.CGImage(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_EQ(cairo_surface_write_to_png(big, file.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(big);
  return ExternalTool::output("zbarimg --quiet --raw -Sbinary '" + file + "'");
}

class QRCodeGeneratorTest : public UIKitFixture {};
}  // namespace

TEST_F(QRCodeGeneratorTest, CodesReadBackByZbarAsTheirExactBytes) {
  const std::string payloads[] = {
      "<qrcode><app>1</app><ssid>S01</ssid><userid>10086</userid></qrcode>",
      "acme#im.example.com#6661",
      "张三的名片 & <ünïcode>",
      std::string(1000, 'x'),
  };
  int n = 0;
  for (const auto& payload : payloads) {
    auto code = QRCodeGenerator::imageForMessage(payload);
    ASSERT_TRUE(code) << payload;
    // Square, with the quiet zone white all round.
    EXPECT_EQ(code->pixelWidth(), code->pixelHeight());
    EXPECT_EQ((code->pixelWidth() - 2 * QRCodeGenerator::kQuietZoneModules - 17) % 4, 0);
    EXPECT_EQ(code->colorAtPixel(0, 0), UIColor::whiteColor());
    EXPECT_EQ(code->colorAtPixel(QRCodeGenerator::kQuietZoneModules, QRCodeGenerator::kQuietZoneModules),
              UIColor::blackColor());  // the finder pattern's corner
    std::string read = readBack(*code, "code" + std::to_string(n++) + ".png");
    EXPECT_EQ(read, payload);  // binary mode: the bytes alone, no line end
  }
}

TEST_F(QRCodeGeneratorTest, APayloadTooLongForAnyCodeGivesNoPicture) {
  EXPECT_EQ(QRCodeGenerator::imageForMessage(std::string(2400, 'x')), nullptr);
  EXPECT_TRUE(QRCodeGenerator::imageForMessage(std::string(2331, '\x01')));  // the largest at medium correction
}
