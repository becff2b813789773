/*
 * Checks where the renderer places a picture, which projection it uses and how long its textures
 * live. Pictures go through upload and draw on a context whose GL calls are recorded, and the
 * tests then read both the renderer's state and the recorded calls. Vertices are in units where
 * half the view's shorter side is 1, and the projection shrinks the longer axis to match.
 */
#include "ZAVudeRIV/src/conf/core/video/view/PlayerRender.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/tests/VideoPictures.h"
#include "oskit/gles/EAGLContext.h"
#include "oskit/gles/GLKView.h"
#include "oskit/gles/RecordingGLES2.h"

using oskit::gles::EAGLContext;
using oskit::gles::GLKVector2;
using oskit::gles::RecordingGLES2;

namespace {

struct RenderQuadCase {
  const char* what;
  uint64_t model;
  float viewWidth, viewHeight;
  uint32_t pictureWidth, pictureHeight;
  // The corners come in the order of a triangle strip: bottom left, bottom right, top left, top
  // right of the unturned picture.
  PlayerRender::Vertices want;
};

// For the wide view of 200 by 100 the projection halves x. Fitting a 4:3 picture gives x = 4/3,
// thus 2/3 of the width or about 133 by 100 pixels. Filling gives 2 and 1.5, thus 200 by 150 with
// 25 rows cut off above and below. In the quarter turn the picture's bottom edge lies on the left,
// which is a clockwise turn.
const RenderQuadCase kRenderQuadCases[] = {
    {"fit, same aspect: the view exactly", 1, 320, 240, 640, 480, {{{-4.f / 3, -1}, {4.f / 3, -1}, {-4.f / 3, 1}, {4.f / 3, 1}}}},
    {"fit, wide view, 4:3 picture: bars left and right", 1, 200, 100, 640, 480,
     {{{-4.f / 3, -1}, {4.f / 3, -1}, {-4.f / 3, 1}, {4.f / 3, 1}}}},
    {"fit, tall view, 4:3 picture: bars above and below", 1, 100, 200, 640, 480,
     {{{-1, -0.75f}, {1, -0.75f}, {-1, 0.75f}, {1, 0.75f}}}},
    {"fit, 3:4 view, 9:16 picture", 1, 300, 400, 360, 640, {{{-0.75f, -4.f / 3}, {0.75f, -4.f / 3}, {-0.75f, 4.f / 3}, {0.75f, 4.f / 3}}}},
    {"fit, square view, wide picture", 1, 100, 100, 200, 100, {{{-1, -0.5f}, {1, -0.5f}, {-1, 0.5f}, {1, 0.5f}}}},
    {"fill, same aspect: the view exactly", 2, 320, 240, 640, 480, {{{-4.f / 3, -1}, {4.f / 3, -1}, {-4.f / 3, 1}, {4.f / 3, 1}}}},
    {"fill, wide view, 4:3 picture: cropped above and below", 2, 200, 100, 640, 480,
     {{{-2, -1.5f}, {2, -1.5f}, {-2, 1.5f}, {2, 1.5f}}}},
    {"fill, tall view, 4:3 picture: cropped left and right", 2, 100, 200, 640, 480,
     {{{-8.f / 3, -2}, {8.f / 3, -2}, {-8.f / 3, 2}, {8.f / 3, 2}}}},
    {"quarter turn, tall view, wide picture", 3, 100, 200, 640, 480,
     {{{-1.5f, 2}, {-1.5f, -2}, {1.5f, 2}, {1.5f, -2}}}},
    {"quarter turn, wide view, tall picture", 3, 200, 100, 480, 640,
     {{{-2, 1.5f}, {-2, -1.5f}, {2, 1.5f}, {2, -1.5f}}}},
    {"quarter turn, same orientation: plain fill", 3, 200, 100, 640, 480,
     {{{-2, -1.5f}, {2, -1.5f}, {-2, 1.5f}, {2, 1.5f}}}},
    {"unknown model: the plain quad", 7, 200, 100, 640, 480, {{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}}},
};

class PlayerRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The context owns the recorder and gl just points into it, so gl is valid as long as the
    // context lives. The cast holds because the recorder was created right here.
    context = std::make_shared<EAGLContext>(std::make_unique<RecordingGLES2>());
    gl = static_cast<RecordingGLES2*>(&context->gl());
  }
  // The current context is static state, so it is cleared to keep one test's context from reaching
  // the next.
  void TearDown() override { EAGLContext::setCurrentContext(nullptr); }

  std::shared_ptr<oskit::gles::GLKView> viewOf(float width, float height) {
    auto view = std::make_shared<oskit::gles::GLKView>(oskit::ui::CGRect{0, 0, width, height}, context);
    // A scale of 1 makes points and pixels the same, so the sizes in the tables hold for both.
    view->setContentScaleFactor(1);
    return view;
  }
  // One picture uploaded and drawn, as a play view does it.
  void drawOnce(PlayerRender& render, oskit::gles::GLKView& view, uint32_t width, uint32_t height) {
    // The value 9 is looked for again as the first byte of the upload.
    std::vector<uint8_t> picture = video_pictures::numberedPicture(static_cast<int>(width), static_cast<int>(height), 9);
    render.setData_View_WithWidth_WithHeight(picture.data(), view, width, height);
    render.render(view);
  }

  std::shared_ptr<EAGLContext> context;
  RecordingGLES2* gl = nullptr;
};

}  // namespace

TEST_F(PlayerRenderTest, DisplayModelsPlaceTheQuadAndTheDrawUsesIt) {
  for (const RenderQuadCase& c : kRenderQuadCases) {
    SCOPED_TRACE(c.what);
    // Each case has a new renderer, but the recorder is shared by all of them, so the draw in
    // question is the last one in the list.
    PlayerRender render;
    render.setDisplayModel(c.model);
    auto view = viewOf(c.viewWidth, c.viewHeight);
    drawOnce(render, *view, c.pictureWidth, c.pictureHeight);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(render.vertices()[i].x, c.want[i].x, 1e-5) << "vertex " << i;
      EXPECT_NEAR(render.vertices()[i].y, c.want[i].y, 1e-5) << "vertex " << i;
    }
    // The list must not be empty, since back() below would otherwise have no element to return.
    ASSERT_FALSE(gl->draws.empty());
    const RecordingGLES2::Draw& draw = gl->draws.back();
    EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
    EXPECT_EQ(draw.count, 4);
    const std::vector<GLfloat>& positions = draw.attributes.at(oskit::gles::GLKVertexAttribPosition);
    // Four corners with an x and a y each.
    ASSERT_EQ(positions.size(), 8u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(positions[i * 2], c.want[i].x, 1e-5);
      EXPECT_NEAR(positions[i * 2 + 1], c.want[i].y, 1e-5);
    }
    // The first row of the picture is its top.
    EXPECT_EQ(draw.attributes.at(oskit::gles::GLKVertexAttribTexCoord0),
              (std::vector<GLfloat>{0, 1, 1, 1, 0, 0, 1, 0}));
  }
}

// The longer side is scaled by the ratio of the shorter to it: 100 / 200 = 0.5 for x in the wide
// view and 100 / 400 = 0.25 for y in the tall one. The square view takes the same z values as the
// wide one.
TEST_F(PlayerRenderTest, ProjectionFollowsTheViewAspect) {
  struct Case {
    float viewWidth, viewHeight;
    float diagonal[4];
    float zTranslation;
  };
  const Case cases[] = {
      {200, 100, {0.5f, 1, 2, 1}, 1},
      {100, 100, {1, 1, 2, 1}, 1},
      {100, 400, {1, 0.25f, -2, 1}, -1},
  };
  for (const Case& c : cases) {
    PlayerRender render;
    auto view = viewOf(c.viewWidth, c.viewHeight);
    drawOnce(render, *view, 64, 48);
    const oskit::gles::GLKMatrix4& projection = render.effect().transform.projectionMatrix;
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(projection.at(i, i), c.diagonal[i]) << c.viewWidth << "x" << c.viewHeight;
    // Without a shift in x or y the quad stays in the middle of the view.
    EXPECT_FLOAT_EQ(projection.at(0, 3), 0);
    EXPECT_FLOAT_EQ(projection.at(1, 3), 0);
    EXPECT_FLOAT_EQ(projection.at(2, 3), c.zTranslation);
    // The draw used it, times the identity model view.
    const std::vector<GLfloat>& uniform = gl->draws.back().uniforms.at("u_modelViewProjectionMatrix");
    // All 16 values are compared in storage order, so a transposed matrix would fail as well.
    EXPECT_EQ(uniform, std::vector<GLfloat>(projection.m, projection.m + 16));
  }
}

TEST_F(PlayerRenderTest, EachPictureIsUploadedAtItsSizeAndItsTextureDeletedAfterTheDraw) {
  PlayerRender render;
  auto view = viewOf(320, 240);
  // The repeated size shows that an equal picture is uploaded again, and the third that a change
  // of size is followed.
  const std::pair<uint32_t, uint32_t> sizes[] = {{640, 480}, {640, 480}, {320, 180}};
  for (const auto& [width, height] : sizes) drawOnce(render, *view, width, height);

  ASSERT_EQ(gl->uploads.size(), 3u);
  ASSERT_EQ(gl->draws.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(gl->uploads[i].width, static_cast<GLsizei>(sizes[i].first));
    EXPECT_EQ(gl->uploads[i].height, static_cast<GLsizei>(sizes[i].second));
    // Four bytes for each pixel, so 640 by 480 gives 1228800.
    EXPECT_EQ(gl->uploads[i].pixels.size(), size_t{sizes[i].first} * sizes[i].second * 4);
    EXPECT_EQ(gl->uploads[i].pixels[0], 9);
    EXPECT_EQ(gl->draws[i].texture, gl->uploads[i].texture);
  }
  EXPECT_TRUE(gl->liveTextures.empty());
  // OpenGL ES 2 samples a texture whose sides are not powers of two only with clamped edges and a
  // filter without mipmaps, and 640 by 480 is such a size.
  EXPECT_EQ(gl->textureParameters[GL_TEXTURE_MIN_FILTER], GL_LINEAR);
  EXPECT_EQ(gl->textureParameters[GL_TEXTURE_WRAP_S], GL_CLAMP_TO_EDGE);

  // A picture whose draw never came does not keep its texture past the next upload.
  std::vector<uint8_t> picture = video_pictures::numberedPicture(4, 4, 1);
  render.setData_View_WithWidth_WithHeight(picture.data(), *view, 4, 4);
  // The second upload has to delete the texture of the first, which was never drawn, so one is
  // left alive and not two.
  render.setData_View_WithWidth_WithHeight(picture.data(), *view, 4, 4);
  EXPECT_EQ(gl->liveTextures.size(), 1u);
  render.render(*view);
  EXPECT_TRUE(gl->liveTextures.empty());
}

TEST_F(PlayerRenderTest, ChangingTheDisplayModelTakesEffectWithTheNextPicture) {
  PlayerRender render;
  auto view = viewOf(200, 100);
  drawOnce(render, *view, 640, 480);
  // Before a model is chosen the picture is fitted: vertex 3, the top right corner, lies at the
  // view's upper edge.
  EXPECT_NEAR(render.vertices()[3].y, 1, 1e-5);
  render.setDisplayModel(PlayerRender::kDisplayModelFill);
  // Setting the model alone does not move the quad; the corners are worked out again with the next
  // picture.
  EXPECT_NEAR(render.vertices()[3].y, 1, 1e-5);
  drawOnce(render, *view, 640, 480);
  // Filling makes the half width 2, and 2 * 480 / 640 = 1.5 is the half height.
  EXPECT_NEAR(render.vertices()[3].y, 1.5f, 1e-5);
}
