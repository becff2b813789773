#pragma once
// A rendering context that several views share. Each thread has its own current context; drawing
// goes to the context current on the drawing thread.
#include <functional>
#include <memory>

#include "oskit/gles/GLES2.h"

namespace oskit::gles {

enum class EAGLRenderingAPI { kEAGLRenderingAPIOpenGLES2 = 2 };

class EAGLContext {
 public:
  using BackendFactory = std::function<std::unique_ptr<GLES2>()>;

  explicit EAGLContext(std::unique_ptr<GLES2> backend);
  ~EAGLContext();
  EAGLContext(const EAGLContext&) = delete;
  EAGLContext& operator=(const EAGLContext&) = delete;

  // A context on the process's backend (Mesa through EGL unless a test chose another); nothing
  // when the backend cannot make one.
  static std::shared_ptr<EAGLContext> initWithAPI(EAGLRenderingAPI api);
  // nullptr: Mesa through EGL again.
  static void setBackendFactory(BackendFactory factory);

  // Binds the context to the calling thread (nullptr: none); false when the backend refuses.
  static bool setCurrentContext(const std::shared_ptr<EAGLContext>& context);
  static std::shared_ptr<EAGLContext> currentContext();

  EAGLRenderingAPI API() const { return EAGLRenderingAPI::kEAGLRenderingAPIOpenGLES2; }
  GLES2& gl() { return *gl_; }

  // The base effect's program, built on first use in this context (0 when it cannot be built).
  GLuint baseEffectProgram();

 private:
  std::unique_ptr<GLES2> gl_;
  GLuint baseEffectProgram_ = 0;
};

}  // namespace oskit::gles
