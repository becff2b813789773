/*
 * Stands in for a real GL backend so that drawing code can run without a GPU and have its calls
 * checked afterwards. The public members are the evidence a test reads, and the private ones are
 * the GL state that the next upload, clear or draw picks up. Calls that leave no trace have empty
 * bodies, and those that must answer report success, except readPixels. Nothing is validated:
 * names, targets and programs are taken as given.
 */
#pragma once
// A GL that draws nothing and records what it was asked: texture uploads, draws with the
// vertices and uniforms they would use, viewports and clears. Names count up from 1.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "oskit/gles/GLES2.h"

namespace oskit::gles {

class RecordingGLES2 : public GLES2 {
 public:
  // One texImage2D call, filed under the texture bound to the active unit at that moment.
  struct Upload {
    GLuint texture;
    GLsizei width;
    GLsizei height;
    GLenum format;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes when given as RGBA bytes
  };
  // Holds copies of the vertex and uniform values, so it stays valid after the caller's arrays are
  // gone and the uniforms have changed.
  struct Draw {
    GLenum mode;
    GLint first;
    GLsizei count;
    GLuint program;
    GLuint texture;                                     // bound to the active unit at the draw
    std::map<GLuint, std::vector<GLfloat>> attributes;  // enabled arrays, count vertices each
    std::map<std::string, std::vector<GLfloat>> uniforms;
  };
  struct Viewport {
    GLint x, y;
    GLsizei width, height;
  };

  bool makeCurrent() override { return true; }
  void releaseCurrent() override {}

  GLuint genTexture() override;
  void deleteTexture(GLuint texture) override;
  void activeTexture(GLenum unit) override { activeUnit_ = unit; }
  // Bindings are kept per unit and the target is ignored, so binding a second target on the same
  // unit replaces the first.
  void bindTexture(GLenum target, GLuint texture) override { boundTextures_[activeUnit_] = texture; }
  void texParameteri(GLenum target, GLenum name, GLint value) override { textureParameters[name] = value; }
  void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                  GLenum type, const void* pixels) override;

  GLuint genFramebuffer() override { return nextName_++; }
  // Deletions of framebuffers, renderbuffers and programs are not recorded; textures are the kind
  // whose lifetime can be checked, through liveTextures and deletedTextures.
  void deleteFramebuffer(GLuint framebuffer) override {}
  void bindFramebuffer(GLuint framebuffer) override { boundFramebuffer = framebuffer; }
  GLuint genRenderbuffer() override { return nextName_++; }
  void deleteRenderbuffer(GLuint renderbuffer) override {}
  void bindRenderbuffer(GLuint renderbuffer) override {}
  void renderbufferStorage(GLenum internalFormat, GLsizei width, GLsizei height) override;
  void framebufferRenderbuffer(GLenum attachment, GLuint renderbuffer) override {}
  // Lets GLKView::display get past its completeness check and call the delegate.
  GLenum checkFramebufferStatus() override { return GL_FRAMEBUFFER_COMPLETE; }

  void viewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
  void clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
  void clear(GLbitfield mask) override;

  GLuint buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                      const char* const* attributeNames, const GLuint* attributeLocations,
                      int attributeCount) override;
  void deleteProgram(GLuint program) override {}
  void useProgram(GLuint program) override { program_ = program; }
  GLint getUniformLocation(GLuint program, const char* name) override;
  void uniformMatrix4fv(GLint location, const GLfloat* columnMajor16) override;
  void uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) override;
  void uniform1i(GLint location, GLint value) override;

  void enableVertexAttribArray(GLuint index) override { enabledArrays_.insert(index); }
  void disableVertexAttribArray(GLuint index) override { enabledArrays_.erase(index); }
  void vertexAttribPointer(GLuint index, GLint size, GLsizei stride, const GLfloat* data) override;
  void drawArrays(GLenum mode, GLint first, GLsizei count) override;

  // Leaves the buffer untouched and reports that there are no pixels, which makes
  // GLKView::readBack return before it builds a picture.
  bool readPixels(GLint x, GLint y, GLsizei width, GLsizei height, uint8_t* rgba) override { return false; }

  std::vector<Upload> uploads;
  std::vector<Draw> draws;
  std::vector<Viewport> viewports;
  std::vector<std::array<GLfloat, 4>> clearColors;  // the clear colour at each clear
  std::vector<GLuint> deletedTextures;
  // Keyed by parameter name alone, so values set on different textures overwrite one another.
  std::map<GLenum, GLint> textureParameters;         // last value of each
  std::array<GLsizei, 2> renderbufferSize{0, 0};     // of the last storage
  GLuint boundFramebuffer = 0;
  // Names generated and not yet deleted; what remains here after drawing has ended was not
  // released.
  std::set<GLuint> liveTextures;

 private:
  // What an attribute pointer call gave: size in floats per vertex, stride in bytes, and data
  // borrowed from the caller.
  struct Pointer {
    GLint size;
    GLsizei stride;
    const GLfloat* data;
  };

  GLuint nextName_ = 1;
  GLenum activeUnit_ = GL_TEXTURE0;
  // Keyed by texture unit. Looking up a unit that was never bound inserts 0, GL's name for no
  // texture.
  std::map<GLenum, GLuint> boundTextures_;
  GLuint program_ = 0;
  std::map<GLint, std::string> uniformNames_;
  // Keyed by uniform name rather than by program, so values carry over when another program is
  // used.
  std::map<std::string, std::vector<GLfloat>> uniformValues_;
  std::set<GLuint> enabledArrays_;
  std::map<GLuint, Pointer> pointers_;
  std::array<GLfloat, 4> clearColor_{0, 0, 0, 0};
};

}  // namespace oskit::gles
