#pragma once
#include <array>
#include <cstdint>

#include "oskit/gles/GLKBaseEffect.h"
#include "oskit/gles/GLKMath.h"

namespace oskit::gles {
class GLKView;
}

// Draws one RGBA picture into a play view: the picture becomes a texture on a quad placed for the
// display model (1 fit, 2 fill, 3 fill turned a quarter when picture and view differ in
// orientation) under an orthographic projection of the view's aspect. Runs where the view's
// context is current.
class PlayerRender {
 public:
  using Vertices = std::array<oskit::gles::GLKVector2, 4>;

  static constexpr uint64_t kDisplayModelFit = 1;
  static constexpr uint64_t kDisplayModelFill = 2;
  static constexpr uint64_t kDisplayModelFillQuarterTurn = 3;

  PlayerRender();
  ~PlayerRender();
  PlayerRender(const PlayerRender&) = delete;
  PlayerRender& operator=(const PlayerRender&) = delete;

  // aPicture holds aWidth * aHeight * 4 bytes, top row first.
  void setData_View_WithWidth_WithHeight(const uint8_t* aPicture, oskit::gles::GLKView& aView, uint32_t aWidth,
                                         uint32_t aHeight);
  void render(oskit::gles::GLKView& aView);
  void update() {}

  oskit::gles::GLKMatrix4 setGLKMatrix4WithGLKView_andViewAspect_andImageAspect(oskit::gles::GLKView& aView,
                                                                                float aViewAspect,
                                                                                float aImageAspect) const;
  static void setImageScaleWithPositionCoords_andViewAspect_andImageAspect(Vertices& aVertices, float aViewAspect,
                                                                          float aImageAspect);
  static void p_setImageFillModeWithPositionCoords_andViewAspect_andImageAspect(Vertices& aVertices,
                                                                               float aViewAspect,
                                                                               float aImageAspect);
  static void p_setDisplayModel_WithPositionCoords_andViewAspect_andImageAspect(uint64_t aModel, Vertices& aVertices,
                                                                               float aViewAspect,
                                                                               float aImageAspect);

  uint64_t displayModel() const { return _displayModel; }
  void setDisplayModel(uint64_t aModel) { _displayModel = aModel; }

  const Vertices& vertices() const { return _vertices; }
  const oskit::gles::GLKBaseEffect& effect() const { return _effect; }

 private:
  oskit::gles::GLKBaseEffect _effect;
  GLuint _texture = 0;
  uint32_t _resoulationWidth = 0;
  uint32_t _resoulationHeight = 0;
  float _viewWidth = 0;
  float _viewHeight = 0;
  uint64_t _dsModel = 0;
  uint64_t _displayModel = kDisplayModelFit;
  Vertices _vertices;
};
