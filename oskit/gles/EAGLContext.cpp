/*
 * Makes rendering contexts over a replaceable GL backend and tracks which one is current on each
 * thread. The backend factory is shared by the process behind a mutex, while the current context
 * is thread-local. The shaders here form the one program that a context builds on demand.
 */
#include "oskit/gles/EAGLContext.h"

#include <mutex>

#include "oskit/gles/EglGLES2.h"
#include "oskit/gles/GLKBaseEffect.h"

namespace oskit::gles {

namespace {

std::mutex& eaglBackendMutex() {
  static std::mutex mutex;
  return mutex;
}

EAGLContext::BackendFactory& eaglBackendFactory() {
  static EAGLContext::BackendFactory factory;
  return factory;
}

// Shares ownership, so a context stays alive while it is current on some thread.
thread_local std::shared_ptr<EAGLContext> eaglCurrentContext;

const char* const kBaseEffectVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord0;
uniform mat4 u_modelViewProjectionMatrix;
varying vec2 v_texCoord0;
void main() {
  v_texCoord0 = a_texCoord0;
  gl_Position = u_modelViewProjectionMatrix * a_position;
}
)";

const char* const kBaseEffectFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture0;
uniform vec4 u_constantColor;
uniform int u_texture0Enabled;
varying vec2 v_texCoord0;
void main() {
  vec4 color = u_constantColor;
  if (u_texture0Enabled != 0) color *= texture2D(u_texture0, v_texCoord0);
  gl_FragColor = color;
}
)";

}  // namespace

EAGLContext::EAGLContext(std::unique_ptr<GLES2> backend) : gl_(std::move(backend)) {}

EAGLContext::~EAGLContext() = default;

std::shared_ptr<EAGLContext> EAGLContext::initWithAPI(EAGLRenderingAPI api) {
  std::unique_ptr<GLES2> backend;
  {
    // Held while the factory runs, so a factory must not call initWithAPI or setBackendFactory:
    // the mutex is not recursive.
    std::lock_guard<std::mutex> lock(eaglBackendMutex());
    backend = eaglBackendFactory() ? eaglBackendFactory()() : EglGLES2::create();
  }
  if (!backend) return nullptr;
  return std::make_shared<EAGLContext>(std::move(backend));
}

void EAGLContext::setBackendFactory(BackendFactory factory) {
  std::lock_guard<std::mutex> lock(eaglBackendMutex());
  eaglBackendFactory() = std::move(factory);
}

bool EAGLContext::setCurrentContext(const std::shared_ptr<EAGLContext>& context) {
  if (context == eaglCurrentContext) return true;
  // On refusal the previous context stays recorded as current.
  if (context && !context->gl_->makeCurrent()) return false;
  if (!context && eaglCurrentContext) eaglCurrentContext->gl_->releaseCurrent();
  eaglCurrentContext = context;
  return true;
}

std::shared_ptr<EAGLContext> EAGLContext::currentContext() { return eaglCurrentContext; }

GLuint EAGLContext::baseEffectProgram() {
  // A failed build leaves 0 and is tried again on the next call. This context must be current,
  // since the build issues GL calls.
  if (baseEffectProgram_ == 0) {
    // Fixed locations let callers supply vertex arrays by the GLKVertexAttrib constants without
    // asking the program.
    const char* const names[] = {"a_position", "a_texCoord0"};
    const GLuint locations[] = {GLKVertexAttribPosition, GLKVertexAttribTexCoord0};
    baseEffectProgram_ = gl_->buildProgram(kBaseEffectVertexShader, kBaseEffectFragmentShader, names, locations, 2);
  }
  return baseEffectProgram_;
}

}  // namespace oskit::gles
