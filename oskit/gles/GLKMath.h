#pragma once
// Vectors and matrices of the GL drawing code: column-major 4x4 matrices as GL takes them.
namespace oskit::gles {

struct GLKVector2 {
  float x = 0;
  float y = 0;
  bool operator==(const GLKVector2&) const = default;
};

struct GLKVector4 {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
};

// m[column * 4 + row]
struct GLKMatrix4 {
  float m[16] = {};
  float at(int row, int column) const { return m[column * 4 + row]; }
};

GLKMatrix4 GLKMatrix4Identity();
// The orthographic projection of the box onto the unit cube.
GLKMatrix4 GLKMatrix4MakeOrtho(float left, float right, float bottom, float top, float nearZ, float farZ);
GLKMatrix4 GLKMatrix4Multiply(const GLKMatrix4& left, const GLKMatrix4& right);

}  // namespace oskit::gles
