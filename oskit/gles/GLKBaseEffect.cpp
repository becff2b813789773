/*
 * Loads the effect's matrix, colour and texture settings into the current context's shared
 * program, ready for a draw call.
 */
#include "oskit/gles/GLKBaseEffect.h"

#include "oskit/gles/EAGLContext.h"

namespace oskit::gles {

bool GLKBaseEffect::prepareToDraw() const {
  std::shared_ptr<EAGLContext> context = EAGLContext::currentContext();
  if (!context) return false;
  GLuint program = context->baseEffectProgram();
  if (program == 0) return false;
  GLES2& gl = context->gl();
  // Uniform calls go to the program in use, so this precedes them.
  gl.useProgram(program);
  // Vertices pass through the modelview matrix first, then the projection.
  GLKMatrix4 modelViewProjection = GLKMatrix4Multiply(transform.projectionMatrix, transform.modelviewMatrix);
  gl.uniformMatrix4fv(gl.getUniformLocation(program, "u_modelViewProjectionMatrix"), modelViewProjection.m);
  // White leaves texture colours unchanged, because the shader multiplies the two.
  GLKVector4 color = useConstantColor ? constantColor : GLKVector4{1, 1, 1, 1};
  gl.uniform4f(gl.getUniformLocation(program, "u_constantColor"), color.r, color.g, color.b, color.a);
  gl.uniform1i(gl.getUniformLocation(program, "u_texture0Enabled"), texture2d0.enabled ? 1 : 0);
  gl.uniform1i(gl.getUniformLocation(program, "u_texture0"), 0);
  gl.activeTexture(GL_TEXTURE0);
  if (texture2d0.enabled) gl.bindTexture(texture2d0.target, texture2d0.name);
  return true;
}

}  // namespace oskit::gles
