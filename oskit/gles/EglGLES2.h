/*
 * Declares the EGL-backed form of the GL interface. An object comes from the factory method, owns
 * one context and destroys it at the end, while the display is shared by all objects. The order of
 * use is create, makeCurrent on the drawing thread, then GL calls; GL names made through one
 * object belong to its context.
 */
#pragma once
// GL on Mesa's software renderer through EGL without a window system: a context with no surface
// at all, drawing into framebuffer objects.
#include <EGL/egl.h>

#include <memory>

#include "oskit/gles/GLES2.h"

namespace oskit::gles {

class EglGLES2 : public GLES2 {
 public:
  // Nothing when EGL offers no surfaceless display or no GL ES 2 context.
  static std::unique_ptr<EglGLES2> create();
  // Unbinds the context only from the thread that runs the destructor, so let go of it on other
  // threads beforehand.
  ~EglGLES2() override;

  bool makeCurrent() override;
  // Does nothing when another context is current on the calling thread.
  void releaseCurrent() override;

  GLuint genTexture() override;
  void deleteTexture(GLuint texture) override;
  void activeTexture(GLenum unit) override;
  void bindTexture(GLenum target, GLuint texture) override;
  void texParameteri(GLenum target, GLenum name, GLint value) override;
  void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                  GLenum type, const void* pixels) override;

  GLuint genFramebuffer() override;
  void deleteFramebuffer(GLuint framebuffer) override;
  void bindFramebuffer(GLuint framebuffer) override;
  GLuint genRenderbuffer() override;
  void deleteRenderbuffer(GLuint renderbuffer) override;
  void bindRenderbuffer(GLuint renderbuffer) override;
  void renderbufferStorage(GLenum internalFormat, GLsizei width, GLsizei height) override;
  void framebufferRenderbuffer(GLenum attachment, GLuint renderbuffer) override;
  GLenum checkFramebufferStatus() override;

  void viewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
  void clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
  void clear(GLbitfield mask) override;

  // The name and location arrays run in parallel and must both hold attributeCount entries.
  GLuint buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                      const char* const* attributeNames, const GLuint* attributeLocations,
                      int attributeCount) override;
  void deleteProgram(GLuint program) override;
  void useProgram(GLuint program) override;
  GLint getUniformLocation(GLuint program, const char* name) override;
  void uniformMatrix4fv(GLint location, const GLfloat* columnMajor16) override;
  void uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) override;
  void uniform1i(GLint location, GLint value) override;

  void enableVertexAttribArray(GLuint index) override;
  void disableVertexAttribArray(GLuint index) override;
  // Keeps no copy of data; GL reads it when drawArrays runs.
  void vertexAttribPointer(GLuint index, GLint size, GLsizei stride, const GLfloat* data) override;
  void drawArrays(GLenum mode, GLint first, GLsizei count) override;

  bool readPixels(GLint x, GLint y, GLsizei width, GLsizei height, uint8_t* rgba) override;

 private:
  // Takes ownership of a context already created on this display; create checks both beforehand.
  EglGLES2(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  GLuint compileShader(GLenum type, const std::string& source);

  // Borrowed from the process-wide display, so the destructor does not terminate it.
  EGLDisplay display_;
  EGLContext context_;
};

}  // namespace oskit::gles
