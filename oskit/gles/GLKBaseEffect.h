#pragma once
// The fixed drawing of the video views: positions through a projection, one texture, a constant
// colour that the texture is multiplied with. Vertex attributes are bound at the fixed locations.
#include "oskit/gles/GLES2.h"
#include "oskit/gles/GLKMath.h"

namespace oskit::gles {

enum GLKVertexAttrib : GLuint {
  GLKVertexAttribPosition = 0,
  GLKVertexAttribNormal = 1,
  GLKVertexAttribColor = 2,
  GLKVertexAttribTexCoord0 = 3,
  GLKVertexAttribTexCoord1 = 4,
};

struct GLKEffectPropertyTransform {
  GLKMatrix4 projectionMatrix = GLKMatrix4Identity();
  GLKMatrix4 modelviewMatrix = GLKMatrix4Identity();
};

struct GLKEffectPropertyTexture {
  bool enabled = false;
  GLenum target = GL_TEXTURE_2D;
  GLuint name = 0;
};

class GLKBaseEffect {
 public:
  GLKEffectPropertyTransform transform;
  GLKEffectPropertyTexture texture2d0;
  bool useConstantColor = true;
  GLKVector4 constantColor{1, 1, 1, 1};

  // Program, uniforms and texture binding on the calling thread's current context; false without
  // one or when its program cannot be built.
  bool prepareToDraw() const;
};

}  // namespace oskit::gles
