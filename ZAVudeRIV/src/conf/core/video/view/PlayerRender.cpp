/*
 * Turns one RGBA picture into a textured quad and draws it once through a GLKBaseEffect.
 * setData_View_WithWidth_WithHeight works out quad and projection from the aspects of view and
 * picture, then uploads the pixels; render draws that texture and deletes it. The two calls
 * therefore come in pairs, and a render without a fresh upload draws nothing. The projection spans
 * ±1 on the view's shorter side and more on the longer one, and the display models scale the quad
 * in those units.
 */
#include "ZAVudeRIV/src/conf/core/video/view/PlayerRender.h"

#include "oskit/gles/EAGLContext.h"
#include "oskit/gles/GLKView.h"

using oskit::gles::EAGLContext;
using oskit::gles::GLES2;
using oskit::gles::GLKMatrix4;
using oskit::gles::GLKVector2;

namespace {

// The first row of a picture is its top: it goes to the top vertices.
const GLfloat kPlayerRenderTextureCoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};

// Triangle strip order: bottom left, bottom right, top left, top right. The texture coordinates
// are matched to it by index, so the two tables change together.
PlayerRender::Vertices playerRenderResetQuad() { return {GLKVector2{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}; }

// The GL of the view's context, made current on this thread; nothing without a context.
GLES2* playerRenderGL(oskit::gles::GLKView& aView) {
  const std::shared_ptr<EAGLContext>& context = aView.context();
  if (!context || !EAGLContext::setCurrentContext(context)) return nullptr;
  return &context->gl();
}

}  // namespace

PlayerRender::PlayerRender() : _vertices(playerRenderResetQuad()) {
  _effect.useConstantColor = true;
  _effect.constantColor = {1, 1, 1, 1};
}

PlayerRender::~PlayerRender() = default;

void PlayerRender::setData_View_WithWidth_WithHeight(const uint8_t* aPicture, oskit::gles::GLKView& aView,
                                                     uint32_t aWidth, uint32_t aHeight) {
  const auto viewWidth = static_cast<float>(aView.frame().size.width);
  const auto viewHeight = static_cast<float>(aView.frame().size.height);
  // Quad and projection are recomputed only when a size or the model changed; _dsModel holds the
  // model they were last computed for. Neither height may be 0, as both are divisors;
  // VideoPlayView turns such sizes away before calling.
  const bool geometryStays = aWidth == _resoulationWidth && aHeight == _resoulationHeight &&
                             viewWidth == _viewWidth && viewHeight == _viewHeight && _dsModel == _displayModel;
  if (!geometryStays) {
    _resoulationWidth = aWidth;
    _resoulationHeight = aHeight;
    _viewWidth = viewWidth;
    _viewHeight = viewHeight;
    const float viewAspect = viewWidth / viewHeight;
    const auto imageAspect = static_cast<float>(static_cast<double>(aWidth) / static_cast<double>(aHeight));
    p_setDisplayModel_WithPositionCoords_andViewAspect_andImageAspect(_displayModel, _vertices, viewAspect,
                                                                      imageAspect);
    _dsModel = _displayModel;
    _effect.transform.projectionMatrix =
        setGLKMatrix4WithGLKView_andViewAspect_andImageAspect(aView, viewAspect, imageAspect);
  }

  GLES2* gl = playerRenderGL(aView);
  if (!gl) return;
  // A texture whose draw never came (a view without a drawable) goes before the next one.
  if (_texture != 0) gl->deleteTexture(_texture);
  _effect.texture2d0.target = GL_TEXTURE_2D;
  _texture = gl->genTexture();
  gl->bindTexture(GL_TEXTURE_2D, _texture);
  // The default minifying filter expects mipmaps, but only level 0 is uploaded, and OpenGL ES 2
  // wants edge clamping for sides that are not powers of two.
  gl->texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl->texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl->texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl->texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The pixels are copied before this returns, so the caller may reuse its buffer afterwards.
  gl->texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(_resoulationWidth),
                 static_cast<GLsizei>(_resoulationHeight), GL_RGBA, GL_UNSIGNED_BYTE, aPicture);
}

void PlayerRender::render(oskit::gles::GLKView& aView) {
  GLES2* gl = playerRenderGL(aView);
  if (!gl || _texture == 0) return;
  gl->enableVertexAttribArray(oskit::gles::GLKVertexAttribPosition);
  gl->vertexAttribPointer(oskit::gles::GLKVertexAttribPosition, 2, 0, &_vertices[0].x);
  _effect.texture2d0.enabled = true;
  gl->enableVertexAttribArray(oskit::gles::GLKVertexAttribTexCoord0);
  gl->vertexAttribPointer(oskit::gles::GLKVertexAttribTexCoord0, 2, 0, kPlayerRenderTextureCoords);
  // The effect binds its texture while preparing, so it learns this picture's texture first.
  _effect.texture2d0.name = _texture;
  if (_effect.prepareToDraw()) gl->drawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // The texture goes even when the effect could not be prepared; the 0 makes a further render
  // return early.
  gl->deleteTexture(_texture);
  _texture = 0;
}

// A view of aspect 2 sees x from -2 to 2 and y from -1 to 1; one of aspect 0.5 sees x from -1 to 1
// and y from -2 to 2. A unit is equally long on both axes, so the quad keeps its proportions.
GLKMatrix4 PlayerRender::setGLKMatrix4WithGLKView_andViewAspect_andImageAspect(oskit::gles::GLKView& aView,
                                                                              float aViewAspect,
                                                                              float aImageAspect) const {
  if (aViewAspect >= 1) return oskit::gles::GLKMatrix4MakeOrtho(-aViewAspect, aViewAspect, -1, 1, 1, 0);
  return oskit::gles::GLKMatrix4MakeOrtho(-1, 1, -1 / aViewAspect, 1 / aViewAspect, 0, 1);
}

// Keeps the whole picture visible. The quad must come in with corners at ±1, since a kept axis is
// not written. View 2 and picture 1.5 give x = 1.5 and y = 1, leaving bars at both sides.
void PlayerRender::setImageScaleWithPositionCoords_andViewAspect_andImageAspect(Vertices& aVertices,
                                                                               float aViewAspect,
                                                                               float aImageAspect) {
  const float v = aViewAspect;
  const float i = aImageAspect;
  float x = 1;
  float y = 1;
  bool keepX = false;
  bool keepY = false;
  if (v > i) {
    if (v >= 1) {
      x = i;
      keepY = true;
    } else {
      x = i / v;
      y = 1 / v;
    }
  } else if (v >= 1) {
    x = v;
    y = v / i;
  } else {
    keepX = true;
    y = 1 / i;
  }
  for (GLKVector2& vertex : aVertices) {
    if (!keepX) vertex.x = vertex.x < 0 ? -x : x;
    if (!keepY) vertex.y = vertex.y < 0 ? -y : y;
  }
}

// Covers the view and lets the excess fall outside the projection: view 2 and picture 1 give x = 2
// and y = 2, and y beyond ±1 is cut off. Multiplying keeps each corner's sign, and with it a
// turned quad.
void PlayerRender::p_setImageFillModeWithPositionCoords_andViewAspect_andImageAspect(Vertices& aVertices,
                                                                                    float aViewAspect,
                                                                                    float aImageAspect) {
  const float v = aViewAspect;
  const float i = aImageAspect;
  float x;
  float y;
  if (v > i) {
    x = v >= 1 ? v : 1;
    y = v >= 1 ? v / i : 1 / i;
  } else {
    x = v < 1 ? i / v : i;
    y = v < 1 ? 1 / v : 1;
  }
  for (GLKVector2& vertex : aVertices) {
    vertex.x *= x;
    vertex.y *= y;
  }
}

void PlayerRender::p_setDisplayModel_WithPositionCoords_andViewAspect_andImageAspect(uint64_t aModel,
                                                                                    Vertices& aVertices,
                                                                                    float aViewAspect,
                                                                                    float aImageAspect) {
  // Starting from the unit quad keeps the fill factors from piling up over repeated calls.
  aVertices = playerRenderResetQuad();
  switch (aModel) {
    case kDisplayModelFit:
      setImageScaleWithPositionCoords_andViewAspect_andImageAspect(aVertices, aViewAspect, aImageAspect);
      break;
    case kDisplayModelFill:
      p_setImageFillModeWithPositionCoords_andViewAspect_andImageAspect(aVertices, aViewAspect, aImageAspect);
      break;
    case kDisplayModelFillQuarterTurn: {
      float imageAspect = aImageAspect;
      if ((aViewAspect < 1 && aImageAspect > 1) || (aViewAspect > 1 && aImageAspect < 1)) {
        // The picture's top edge goes along the view's right edge.
        aVertices = {GLKVector2{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
        // A turned picture has the inverse aspect. 640×480 (1.33) in a view of 0.5 becomes 0.75,
        // so x = 0.75 / 0.5 = 1.5 and y = 2: the height just fits and the sides are cut.
        imageAspect = 1 / aImageAspect;
      }
      p_setImageFillModeWithPositionCoords_andViewAspect_andImageAspect(aVertices, aViewAspect, imageAspect);
      break;
    }
    default:
      break;
  }
}
