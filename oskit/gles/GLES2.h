#pragma once
// The part of OpenGL ES 2 that the video views draw with, as an interface, so that one context
// can stand on Mesa through EGL or on a recorder that tests read. Names, enums and arguments are
// those of the GL calls; client-side vertex arrays only (no buffer objects).
#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

namespace oskit::gles {

class GLES2 {
 public:
  virtual ~GLES2() = default;

  // Binds the backend's context to the calling thread (or lets go of it); false when it cannot.
  virtual bool makeCurrent() = 0;
  virtual void releaseCurrent() = 0;

  virtual GLuint genTexture() = 0;
  virtual void deleteTexture(GLuint texture) = 0;
  virtual void activeTexture(GLenum unit) = 0;
  virtual void bindTexture(GLenum target, GLuint texture) = 0;
  virtual void texParameteri(GLenum target, GLenum name, GLint value) = 0;
  // Rows of width * 4 bytes for RGBA and unsigned bytes, tightly packed.
  virtual void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                          GLenum format, GLenum type, const void* pixels) = 0;

  virtual GLuint genFramebuffer() = 0;
  virtual void deleteFramebuffer(GLuint framebuffer) = 0;
  virtual void bindFramebuffer(GLuint framebuffer) = 0;
  virtual GLuint genRenderbuffer() = 0;
  virtual void deleteRenderbuffer(GLuint renderbuffer) = 0;
  virtual void bindRenderbuffer(GLuint renderbuffer) = 0;
  virtual void renderbufferStorage(GLenum internalFormat, GLsizei width, GLsizei height) = 0;
  virtual void framebufferRenderbuffer(GLenum attachment, GLuint renderbuffer) = 0;
  virtual GLenum checkFramebufferStatus() = 0;

  virtual void viewport(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
  virtual void clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
  virtual void clear(GLbitfield mask) = 0;

  // Compiles and links a program with the attributes bound to the given locations; 0 on failure.
  virtual GLuint buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                              const char* const* attributeNames, const GLuint* attributeLocations,
                              int attributeCount) = 0;
  virtual void deleteProgram(GLuint program) = 0;
  virtual void useProgram(GLuint program) = 0;
  virtual GLint getUniformLocation(GLuint program, const char* name) = 0;
  virtual void uniformMatrix4fv(GLint location, const GLfloat* columnMajor16) = 0;
  virtual void uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) = 0;
  virtual void uniform1i(GLint location, GLint value) = 0;

  virtual void enableVertexAttribArray(GLuint index) = 0;
  virtual void disableVertexAttribArray(GLuint index) = 0;
  // Float components only, tightly packed when stride is 0.
  virtual void vertexAttribPointer(GLuint index, GLint size, GLsizei stride, const GLfloat* data) = 0;
  virtual void drawArrays(GLenum mode, GLint first, GLsizei count) = 0;

  // RGBA, unsigned bytes, bottom row first as GL reads. False when the backend draws nothing.
  virtual bool readPixels(GLint x, GLint y, GLsizei width, GLsizei height, uint8_t* rgba) = 0;
};

}  // namespace oskit::gles
