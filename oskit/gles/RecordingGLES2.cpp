/*
 * Keeps just enough GL state to describe a draw: bound textures, the current program, uniform
 * values, enabled arrays and their pointers. Setters overwrite that state, while uploads,
 * viewports, clears and draws are appended to public lists in call order. drawArrays joins the two
 * by copying the state into a Draw, so later calls do not change an earlier record.
 */
#include "oskit/gles/RecordingGLES2.h"

namespace oskit::gles {

GLuint RecordingGLES2::genTexture() {
  // One counter serves textures, framebuffers, renderbuffers and programs, so a name also differs
  // across kinds.
  GLuint texture = nextName_++;
  liveTextures.insert(texture);
  return texture;
}

void RecordingGLES2::deleteTexture(GLuint texture) {
  deletedTextures.push_back(texture);
  liveTextures.erase(texture);
}

void RecordingGLES2::texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                GLenum format, GLenum type, const void* pixels) {
  Upload upload{boundTextures_[activeUnit_], width, height, format, {}};
  // Other formats, null pixels and empty sizes still record the upload, with its pixel list left
  // empty. A 2 x 2 RGBA picture copies 16 bytes.
  if (pixels && format == GL_RGBA && type == GL_UNSIGNED_BYTE && width > 0 && height > 0) {
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    upload.pixels.assign(bytes, bytes + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  }
  uploads.push_back(std::move(upload));
}

void RecordingGLES2::renderbufferStorage(GLenum internalFormat, GLsizei width, GLsizei height) {
  renderbufferSize = {width, height};
}

void RecordingGLES2::viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  viewports.push_back({x, y, width, height});
}

void RecordingGLES2::clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  clearColor_ = {red, green, blue, alpha};
}

void RecordingGLES2::clear(GLbitfield mask) {
  // The colour is noted at the clear, so a clearColor without a colour clear leaves no record.
  if (mask & GL_COLOR_BUFFER_BIT) clearColors.push_back(clearColor_);
}

GLuint RecordingGLES2::buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                    const char* const* attributeNames, const GLuint* attributeLocations,
                                    int attributeCount) {
  return nextName_++;
}

// Locations go by name alone, whatever the program: the first name asked for gets 0, the next new
// one 1, and a repeated name its old number.
GLint RecordingGLES2::getUniformLocation(GLuint program, const char* name) {
  for (const auto& [location, known] : uniformNames_) {
    if (known == name) return location;
  }
  auto location = static_cast<GLint>(uniformNames_.size());
  uniformNames_[location] = name;
  return location;
}

void RecordingGLES2::uniformMatrix4fv(GLint location, const GLfloat* columnMajor16) {
  uniformValues_[uniformNames_[location]].assign(columnMajor16, columnMajor16 + 16);
}

void RecordingGLES2::uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
  uniformValues_[uniformNames_[location]] = {x, y, z, w};
}

void RecordingGLES2::uniform1i(GLint location, GLint value) {
  uniformValues_[uniformNames_[location]] = {static_cast<GLfloat>(value)};
}

void RecordingGLES2::vertexAttribPointer(GLuint index, GLint size, GLsizei stride, const GLfloat* data) {
  // Keeps the pointer without copying, so the caller's array must live until the last draw that
  // uses it.
  pointers_[index] = {size, stride, data};
}

void RecordingGLES2::drawArrays(GLenum mode, GLint first, GLsizei count) {
  Draw draw{mode, first, count, program_, boundTextures_[activeUnit_], {}, uniformValues_};
  // The arrays are read now, as GL reads client memory at the draw.
  for (GLuint index : enabledArrays_) {
    auto pointer = pointers_.find(index);
    // An enabled array without data gets no entry in the draw's attributes.
    if (pointer == pointers_.end() || !pointer->second.data) continue;
    const Pointer& p = pointer->second;
    // The stride comes in bytes but the pointer moves in floats: 16 bytes make a step of 4, and 0
    // means tightly packed, so a step of size.
    size_t step = p.stride == 0 ? static_cast<size_t>(p.size) : static_cast<size_t>(p.stride) / sizeof(GLfloat);
    std::vector<GLfloat>& values = draw.attributes[index];
    for (GLsizei vertex = first; vertex < first + count; ++vertex) {
      const GLfloat* start = p.data + static_cast<size_t>(vertex) * step;
      values.insert(values.end(), start, start + p.size);
    }
  }
  draws.push_back(std::move(draw));
}

}  // namespace oskit::gles
