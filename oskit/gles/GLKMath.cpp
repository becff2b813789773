/*
 * Fills in matrices by hand and returns them by value, relying on GLKMatrix4 starting as all
 * zeros, so unset cells need no code.
 */
#include "oskit/gles/GLKMath.h"

namespace oskit::gles {

GLKMatrix4 GLKMatrix4Identity() {
  GLKMatrix4 identity;
  for (int i = 0; i < 4; ++i) identity.m[i * 4 + i] = 1;
  return identity;
}

// Opposite bounds must differ, since their difference is the divisor. With left 0 and right 10,
// m[0] is 0.2 and m[12] is -1, so x = 5 lands on 0.
GLKMatrix4 GLKMatrix4MakeOrtho(float left, float right, float bottom, float top, float nearZ, float farZ) {
  GLKMatrix4 ortho;
  ortho.m[0] = 2 / (right - left);
  ortho.m[5] = 2 / (top - bottom);
  ortho.m[10] = -2 / (farZ - nearZ);
  ortho.m[12] = -(right + left) / (right - left);
  ortho.m[13] = -(top + bottom) / (top - bottom);
  ortho.m[14] = -(farZ + nearZ) / (farZ - nearZ);
  ortho.m[15] = 1;
  return ortho;
}

GLKMatrix4 GLKMatrix4Multiply(const GLKMatrix4& left, const GLKMatrix4& right) {
  GLKMatrix4 product;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += left.at(row, k) * right.at(k, column);
      product.m[column * 4 + row] = sum;
    }
  }
  return product;
}

}  // namespace oskit::gles
