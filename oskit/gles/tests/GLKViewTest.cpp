/*
 * Checks the projection maths, the GL view and the per-thread current context. One view test draws
 * a four-colour picture with real GL on Mesa and compares pixels, which covers the path from
 * delegate to snapshot to view picture. The others run on RecordingGLES2 and look at the recorded
 * calls or at which context is current. The view and context tests share a fixture that clears the
 * global context state after each of them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "oskit/gles/EAGLContext.h"
#include "oskit/gles/GLKBaseEffect.h"
#include "oskit/gles/GLKView.h"
#include "oskit/gles/RecordingGLES2.h"
#include "oskit/ui/UIViewRenderer.h"

using namespace oskit::gles;
using oskit::ui::CGRect;
using oskit::ui::UIViewRenderer;

namespace {

// Draws a 2 x 2 picture (red, green on top; blue, white below) over the whole drawable.
class QuadDrawer : public GLKViewDelegate {
 public:
  void glkView_drawInRect(GLKView& view, CGRect rect) override {
    GLES2& gl = view.context()->gl();
    gl.clearColor(0, 0, 0, 1);
    gl.clear(GL_COLOR_BUFFER_BIT);
    // Four RGBA pixels, row by row. The first row uploaded lies at texture coordinate t = 0.
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint texture = gl.genTexture();
    gl.bindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps, and without them the texture would count as
    // incomplete. Nearest sampling also keeps the four colours unmixed, so exact values can be
    // compared.
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    GLKBaseEffect effect;
    effect.texture2d0.enabled = true;
    effect.texture2d0.name = texture;
    // A failed assertion leaves this function alone; the test that called display goes on.
    ASSERT_TRUE(effect.prepareToDraw());
    // A strip of four corners: bottom left, bottom right, top left, top right. The bottom corners
    // take t = 1, the second uploaded row, so blue and white end up below.
    const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat coordinates[] = {0, 1, 1, 1, 0, 0, 1, 0};
    gl.enableVertexAttribArray(GLKVertexAttribPosition);
    // The GL keeps the address of the array, which therefore has to stay in scope until
    // drawArrays.
    gl.vertexAttribPointer(GLKVertexAttribPosition, 2, 0, positions);
    gl.enableVertexAttribArray(GLKVertexAttribTexCoord0);
    gl.vertexAttribPointer(GLKVertexAttribTexCoord0, 2, 0, coordinates);
    gl.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.deleteTexture(texture);
  }
};

class GLKViewTest : public ::testing::Test {
 protected:
  // The current context and the backend factory outlive a test, so both are put back for the next
  // one.
  void TearDown() override {
    EAGLContext::setCurrentContext(nullptr);
    EAGLContext::setBackendFactory(nullptr);
  }
};

}  // namespace

TEST(GLKMathTest, OrthographicProjectionMapsTheBoxOntoTheUnitCube) {
  struct Case {
    float left, right, bottom, top, nearZ, farZ;
    float x, y, z;              // a point of the box
    float wantX, wantY, wantZ;  // where it lands
  };
  // The first two cases have near 1 and far 0. That makes m[10] = 2 and m[14] = 1, so z = 0 lands
  // on 1. The last box is off centre and checks the translation: x = 5 between 0 and 10 lands on
  // 0.
  const Case cases[] = {
      {-2, 2, -1, 1, 1, 0, 2, 1, 0, 1, 1, 1},
      {-2, 2, -1, 1, 1, 0, -1, -0.5f, 0, -0.5f, -0.5f, 1},
      {-1, 1, -4, 4, 0, 1, 1, -4, 0, 1, -1, -1},
      {0, 10, 0, 20, -1, 1, 5, 20, 1, 0, 1, -1},
  };
  for (const Case& c : cases) {
    GLKMatrix4 ortho = GLKMatrix4MakeOrtho(c.left, c.right, c.bottom, c.top, c.nearZ, c.farZ);
    const float point[4] = {c.x, c.y, c.z, 1};
    float out[4] = {};
    for (int row = 0; row < 4; ++row) {
      for (int k = 0; k < 4; ++k) out[row] += ortho.at(row, k) * point[k];
    }
    EXPECT_FLOAT_EQ(out[0], c.wantX);
    EXPECT_FLOAT_EQ(out[1], c.wantY);
    EXPECT_FLOAT_EQ(out[2], c.wantZ);
    EXPECT_FLOAT_EQ(out[3], 1);
  }
  // Multiplying by the identity must keep both a scale, 2 / 4 = 0.5, and the depth translation in
  // column 3.
  GLKMatrix4 product = GLKMatrix4Multiply(GLKMatrix4MakeOrtho(-2, 2, -1, 1, 1, 0), GLKMatrix4Identity());
  EXPECT_FLOAT_EQ(product.at(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(product.at(2, 3), 1);
}

TEST_F(GLKViewTest, MesaDrawsIntoTheViewAndThePictureOfTheViewShowsIt) {
  auto context = EAGLContext::initWithAPI(EAGLRenderingAPI::kEAGLRenderingAPIOpenGLES2);
  ASSERT_NE(context, nullptr) << "EGL surfaceless on Mesa is missing";
  auto view = std::make_shared<GLKView>(CGRect{0, 0, 40, 20}, context);
  // Replaces the screen's scale, so that 40 x 20 points are 40 x 20 pixels on whatever screen is
  // set up.
  view->setContentScaleFactor(1);
  QuadDrawer drawer;
  view->setDelegate(&drawer);
  EXPECT_EQ(view->snapshot(), nullptr);
  view->display();
  EXPECT_EQ(view->drawableWidth(), 40);
  EXPECT_EQ(view->drawableHeight(), 20);

  auto picture = UIViewRenderer::imageOfView(*view, 1);
  ASSERT_NE(picture, nullptr);
  struct Corner {
    int x, y;
    uint32_t rgb;
  };
  // The picture's first row lies at the top of the view.
  for (const Corner& corner : {Corner{2, 2, 0xFF0000u}, Corner{37, 2, 0x00FF00u}, Corner{2, 17, 0x0000FFu},
                               Corner{37, 17, 0xFFFFFFu}}) {
    EXPECT_EQ(picture->colorAtPixel(corner.x, corner.y).rgbHex(), corner.rgb) << corner.x << "," << corner.y;
    EXPECT_EQ(picture->colorAtPixel(corner.x, corner.y).alpha(), 1);
  }
}

TEST_F(GLKViewTest, TheDrawableFollowsTheViewSizeInPixels) {
  auto context = std::make_shared<EAGLContext>(std::make_unique<RecordingGLES2>());
  auto& gl = static_cast<RecordingGLES2&>(context->gl());
  auto view = std::make_shared<GLKView>(CGRect{0, 0, 30, 10}, context);
  // At scale 2 the 30 x 10 view needs 60 x 20 pixels, and the 50 x 25 one needs 100 x 50. No
  // delegate is set, since binding alone records the viewport.
  view->setContentScaleFactor(2);
  view->display();
  view->setFrame({0, 0, 50, 25});
  view->display();
  ASSERT_EQ(gl.viewports.size(), 2u);
  EXPECT_EQ(gl.viewports[0].width, 60);
  EXPECT_EQ(gl.viewports[0].height, 20);
  EXPECT_EQ(gl.viewports[1].width, 100);
  EXPECT_EQ(gl.viewports[1].height, 50);
  EXPECT_EQ((gl.renderbufferSize), (std::array<GLsizei, 2>{100, 50}));
  // A backend that draws nothing leaves no picture to show.
  EXPECT_EQ(view->snapshot(), nullptr);

  // With no width the drawable is dropped before a viewport is set, so the count stays at two.
  view->setFrame({0, 0, 0, 25});
  view->display();
  EXPECT_EQ(gl.viewports.size(), 2u);
  EXPECT_EQ(view->drawableWidth(), 0);
}

TEST_F(GLKViewTest, EachThreadHasItsOwnCurrentContext) {
  EAGLContext::setBackendFactory([] { return std::make_unique<RecordingGLES2>(); });
  auto context = EAGLContext::initWithAPI(EAGLRenderingAPI::kEAGLRenderingAPIOpenGLES2);
  ASSERT_NE(context, nullptr);
  EXPECT_NE(dynamic_cast<RecordingGLES2*>(&context->gl()), nullptr);
  ASSERT_TRUE(EAGLContext::setCurrentContext(context));
  // Starts out non-null, so the null found later must have been written by the other thread.
  std::shared_ptr<EAGLContext> seenElsewhere = context;
  std::thread other([&] { seenElsewhere = EAGLContext::currentContext(); });
  other.join();
  EXPECT_EQ(seenElsewhere, nullptr);
  EXPECT_EQ(EAGLContext::currentContext(), context);
  // Without a current context the effect cannot draw.
  EAGLContext::setCurrentContext(nullptr);
  EXPECT_FALSE(GLKBaseEffect().prepareToDraw());
}
