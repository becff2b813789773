/*
 * Implements the GL interface on an EGL context that has no surface. Creation fetches the shared
 * display, binds the ES API and makes a context; the caller must then make it current before the
 * drawing calls, which act on whatever context the thread has. Most methods pass straight through
 * to GL, while uploads, vertex arrays and program building also set up the state they depend on.
 */
#include "oskit/gles/EglGLES2.h"

#include <EGL/eglext.h>

#include <string>
#include <vector>

#include "oskit/foundation/Logger.h"

namespace oskit::gles {

namespace {

// One display for the process: EGL counts initialisations per display, and Mesa's software
// renderer needs nothing from the environment on the surfaceless platform.
EGLDisplay eglSurfacelessDisplay() {
  // The initialiser runs once, even with several threads arriving together, and its result is
  // kept. A failure is kept too, so later calls do not try again.
  static EGLDisplay display = [] {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    EGLDisplay surfaceless = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (surfaceless == EGL_NO_DISPLAY || !eglInitialize(surfaceless, &major, &minor)) return EGL_NO_DISPLAY;
    return surfaceless;
  }();
  return display;
}

}  // namespace

std::unique_ptr<EglGLES2> EglGLES2::create() {
  EGLDisplay display = eglSurfacelessDisplay();
  // eglBindAPI sets the API for the calling thread, and eglCreateContext uses it, so it has to
  // come first.
  if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_ES_API)) {
    OSKIT_LOG_ERROR("EGL offers no surfaceless display");
    return nullptr;
  }
  // Name and value pairs closed by EGL_NONE; without the terminator EGL would read past the array.
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  // No config is chosen, because there is no surface whose format would have to match.
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    OSKIT_LOG_ERROR("EGL made no GL ES 2 context, error 0x%x", eglGetError());
    return nullptr;
  }
  // The constructor is private, so make_unique could not reach it.
  return std::unique_ptr<EglGLES2>(new EglGLES2(display, context));
}

EglGLES2::~EglGLES2() {
  // EGL puts off destroying a context that is still current, so it is unbound from this thread
  // first.
  if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
}

bool EglGLES2::makeCurrent() {
  // With no surfaces there is no default framebuffer to draw into, so callers must bind a complete
  // framebuffer object before drawing or reading.
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

void EglGLES2::releaseCurrent() {
  // The check keeps a late release from unbinding another context that the thread has since made
  // current.
  if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

GLuint EglGLES2::genTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  return texture;
}

void EglGLES2::deleteTexture(GLuint texture) { glDeleteTextures(1, &texture); }
void EglGLES2::activeTexture(GLenum unit) { glActiveTexture(unit); }
void EglGLES2::bindTexture(GLenum target, GLuint texture) { glBindTexture(target, texture); }
void EglGLES2::texParameteri(GLenum target, GLenum name, GLint value) { glTexParameteri(target, name, value); }

void EglGLES2::texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                          GLenum format, GLenum type, const void* pixels) {
  // GL expects rows to start on 4-byte boundaries by default. Packed rows of 3 RGB pixels take 9
  // bytes, and GL would step 12 and skew the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(target, level, internalFormat, width, height, 0, format, type, pixels);
}

GLuint EglGLES2::genFramebuffer() {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  return framebuffer;
}

void EglGLES2::deleteFramebuffer(GLuint framebuffer) { glDeleteFramebuffers(1, &framebuffer); }
void EglGLES2::bindFramebuffer(GLuint framebuffer) { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer); }

GLuint EglGLES2::genRenderbuffer() {
  GLuint renderbuffer = 0;
  glGenRenderbuffers(1, &renderbuffer);
  return renderbuffer;
}

void EglGLES2::deleteRenderbuffer(GLuint renderbuffer) { glDeleteRenderbuffers(1, &renderbuffer); }
void EglGLES2::bindRenderbuffer(GLuint renderbuffer) { glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer); }

void EglGLES2::renderbufferStorage(GLenum internalFormat, GLsizei width, GLsizei height) {
  glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
}

void EglGLES2::framebufferRenderbuffer(GLenum attachment, GLuint renderbuffer) {
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
}

GLenum EglGLES2::checkFramebufferStatus() { return glCheckFramebufferStatus(GL_FRAMEBUFFER); }
void EglGLES2::viewport(GLint x, GLint y, GLsizei width, GLsizei height) { glViewport(x, y, width, height); }

void EglGLES2::clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  glClearColor(red, green, blue, alpha);
}

void EglGLES2::clear(GLbitfield mask) { glClear(mask); }

// Returns a shader that the caller must delete, or 0 after logging the compiler's message.
GLuint EglGLES2::compileShader(GLenum type, const std::string& source) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  // Longer messages are cut to fit, and the zero-filled buffer prints as an empty string if GL
  // writes nothing.
  std::vector<char> log(1024);
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  OSKIT_LOG_ERROR("GL shader did not compile: %s", log.data());
  glDeleteShader(shader);
  return 0;
}

// Both shaders are compiled before either is checked, so one call logs the errors of both. Each
// exit from the linking step leaves program as a linked program or 0, and the shaders are released
// either way.
GLuint EglGLES2::buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                              const char* const* attributeNames, const GLuint* attributeLocations,
                              int attributeCount) {
  GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertexSource);
  GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
  GLuint program = 0;
  if (vertexShader != 0 && fragmentShader != 0) {
    program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // Locations take effect only at linking, so they are bound before glLinkProgram.
    for (int i = 0; i < attributeCount; ++i) glBindAttribLocation(program, attributeLocations[i], attributeNames[i]);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
      OSKIT_LOG_ERROR("GL program did not link");
      glDeleteProgram(program);
      program = 0;
    }
  }
  // A linked program keeps what it needs of its shaders.
  if (vertexShader != 0) glDeleteShader(vertexShader);
  if (fragmentShader != 0) glDeleteShader(fragmentShader);
  return program;
}

void EglGLES2::deleteProgram(GLuint program) { glDeleteProgram(program); }
void EglGLES2::useProgram(GLuint program) { glUseProgram(program); }
// Gives -1 for a name that is not an active uniform; GL silently ignores uniform calls on location
// -1.
GLint EglGLES2::getUniformLocation(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

void EglGLES2::uniformMatrix4fv(GLint location, const GLfloat* columnMajor16) {
  // GL ES 2 accepts only GL_FALSE for transpose, so the matrix must already be in column order.
  glUniformMatrix4fv(location, 1, GL_FALSE, columnMajor16);
}

void EglGLES2::uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
  glUniform4f(location, x, y, z, w);
}

void EglGLES2::uniform1i(GLint location, GLint value) { glUniform1i(location, value); }
void EglGLES2::enableVertexAttribArray(GLuint index) { glEnableVertexAttribArray(index); }
void EglGLES2::disableVertexAttribArray(GLuint index) { glDisableVertexAttribArray(index); }

void EglGLES2::vertexAttribPointer(GLuint index, GLint size, GLsizei stride, const GLfloat* data) {
  // With a buffer bound, GL would take data as an offset into it instead of a memory address. The
  // array is read at draw time, so it must stay alive and unchanged until drawArrays returns.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, data);
}

void EglGLES2::drawArrays(GLenum mode, GLint first, GLsizei count) { glDrawArrays(mode, first, count); }

// The destination needs width * height * 4 bytes, so 2 by 3 pixels take 24.
bool EglGLES2::readPixels(GLint x, GLint y, GLsizei width, GLsizei height, uint8_t* rgba) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // GL keeps an error until it is asked for, so false can also stem from an earlier call on this
  // context.
  return glGetError() == GL_NO_ERROR;
}

}  // namespace oskit::gles
