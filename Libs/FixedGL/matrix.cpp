// Matrix stacks (model-view, projection, one texture stack per unit) and the calls that change them.
#include "entries.h"
#include "state.h"

#include <cmath>
#include <cstring>

namespace fgl {

namespace {

// Keeps the matrix stacks and does the 4x4 arithmetic behind them. Matrices are column-major float
// arrays, with the translation in elements 12 to 14. Rotate, scale, translate, ortho and frustum
// each build a matrix and pass it to MultCurrent, which multiplies it onto the top of the current
// stack from the right, so the transform issued last acts on a vertex first. Each call that alters
// a top matrix ends in changed, which reports to the texture-matrix group in GL_TEXTURE mode and
// to the shared transform group for model-view and projection.
void changed() {
    if (gl.s.matrixMode == GL_TEXTURE)
        Bump(kGroupTextureMatrix);
    else
        Bump(kGroupTransform);
}

// Copies sixteen values in the order given, so the caller's matrix must be column-major too.
// Doubles are narrowed to float here.
template <typename T> void loadFrom(const T* v, Mat4& m) {
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(v[i]);
}

} // namespace

void MatIdentity(Mat4& m) {
    std::memset(m.m, 0, sizeof m.m);
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
}

// Computes a times b, so out applies b first and then a. Entry (row, col) sits at index col * 4 +
// row.
void MatMultiply(const Mat4& a, const Mat4& b, Mat4& out) {
    Mat4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    // The product is built in a local and copied last, so out may be the same matrix as a or b.
    // MultCurrent relies on this.
    out = r;
}

void MatTransform(const Mat4& m, const float in[4], float out[4]) {
    float r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = m.m[row] * in[0] + m.m[4 + row] * in[1] + m.m[8 + row] * in[2] + m.m[12 + row] * in[3];
    // Written only after all four rows are done, so in and out may be the same array.
    std::memcpy(out, r, sizeof r);
}

// Inverts by cofactors: inv is filled with the adjugate, then divided by the determinant. A matrix
// that scales by 2 on three axes has inv[0] = 4 and det = 8, which gives 0.5. On false, out is
// untouched, so callers must check the result before using it.
bool MatInverse(const Mat4& mat, Mat4& out) {
    const float* m = mat.m;
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands the determinant from cofactors already computed, so it has to follow the inv
    // assignments.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero, an infinity or a NaN is refused. A tiny determinant still passes and
    // gives very large entries.
    if (det == 0.0f || !std::isfinite(det)) return false;
    const float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        out.m[i] = inv[i] * invDet;
    return true;
}

// Does no begin/end check of its own; the entry points in front of it have done that before they
// build their matrix.
void MultCurrent(const Mat4& m) {
    MatrixStack& stack = CurrentStack();
    MatMultiply(stack.items[stack.top], m, stack.items[stack.top]);
    changed();
}

void MatrixMode(GLenum mode) {
    if (RejectInsideBegin()) return;
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    gl.s.matrixMode = mode;
}

void LoadIdentity() {
    if (RejectInsideBegin()) return;
    MatrixStack& stack = CurrentStack();
    MatIdentity(stack.items[stack.top]);
    changed();
}

void LoadMatrixf(const GLfloat* m) {
    // A null pointer is ignored without raising an error, and the top matrix stays as it was.
    if (RejectInsideBegin() || !m) return;
    MatrixStack& stack = CurrentStack();
    loadFrom(m, stack.items[stack.top]);
    changed();
}

void LoadMatrixd(const double* m) {
    if (RejectInsideBegin() || !m) return;
    MatrixStack& stack = CurrentStack();
    loadFrom(m, stack.items[stack.top]);
    changed();
}

void MultMatrixf(const GLfloat* m) {
    if (RejectInsideBegin() || !m) return;
    Mat4 mat;
    loadFrom(m, mat);
    MultCurrent(mat);
}

void MultMatrixd(const double* m) {
    if (RejectInsideBegin() || !m) return;
    Mat4 mat;
    loadFrom(m, mat);
    MultCurrent(mat);
}

void PushMatrix() {
    if (RejectInsideBegin()) return;
    MatrixStack& stack = CurrentStack();
    // top is an index, so a stack with max 2 holds matrices 0 and 1, and a push at top 1
    // overflows.
    if (stack.top + 1 >= stack.max) {
        SetError(GL_STACK_OVERFLOW);
        return;
    }
    // The new top equals the old one, so the matrix in effect is the same and changed is not
    // called.
    stack.items[stack.top + 1] = stack.items[stack.top];
    ++stack.top;
}

void PopMatrix() {
    if (RejectInsideBegin()) return;
    MatrixStack& stack = CurrentStack();
    // The bottom matrix can't be popped, which leaves each stack with a top to read and multiply.
    if (stack.top == 0) {
        SetError(GL_STACK_UNDERFLOW);
        return;
    }
    --stack.top;
    changed();
}

// Rotates by angle degrees, counter-clockwise when the axis points at the viewer. The axis may
// have any length, since it is normalised first. For 90 degrees about (0, 0, 1), m[1] is 1 and
// m[4] is -1, so the x axis turns onto the y axis.
void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    if (RejectInsideBegin()) return;
    const double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    Mat4 r;
    MatIdentity(r);
    // A zero axis has no direction and would divide by zero below; r then stays the identity and
    // the rotation does nothing.
    if (len > 0) {
        const double a = angle * 3.14159265358979323846 / 180.0;
        const double c = std::cos(a), s = std::sin(a), ic = 1.0 - c;
        const double nx = x / len, ny = y / len, nz = z / len;
        r.m[0] = float(nx * nx * ic + c);
        r.m[1] = float(ny * nx * ic + nz * s);
        r.m[2] = float(nx * nz * ic - ny * s);
        r.m[4] = float(nx * ny * ic - nz * s);
        r.m[5] = float(ny * ny * ic + c);
        r.m[6] = float(ny * nz * ic + nx * s);
        r.m[8] = float(nx * nz * ic + ny * s);
        r.m[9] = float(ny * nz * ic - nx * s);
        r.m[10] = float(nz * nz * ic + c);
    }
    MultCurrent(r);
}

void Rotated(double angle, double x, double y, double z) {
    Rotatef(float(angle), float(x), float(y), float(z));
}

void Scalef(GLfloat x, GLfloat y, GLfloat z) {
    if (RejectInsideBegin()) return;
    Mat4 m;
    MatIdentity(m);
    m.m[0] = x;
    m.m[5] = y;
    m.m[10] = z;
    MultCurrent(m);
}

void Scaled(double x, double y, double z) {
    Scalef(float(x), float(y), float(z));
}

void Translatef(GLfloat x, GLfloat y, GLfloat z) {
    if (RejectInsideBegin()) return;
    Mat4 m;
    MatIdentity(m);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    MultCurrent(m);
}

void Translated(double x, double y, double z) {
    Translatef(float(x), float(y), float(z));
}

// Maps the box onto -1 to 1 on each axis. With left 0 and right 800, m[0] is 0.0025 and m[12] is
// -1, so x = 0 lands on -1 and x = 800 on 1. Swapped bounds are allowed and mirror the axis:
// bottom 600 with top 0 puts y = 0 at the upper edge.
void Ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
    if (RejectInsideBegin()) return;
    if (left == right || bottom == top || zNear == zFar) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    Mat4 m;
    MatIdentity(m);
    m.m[0] = float(2.0 / (right - left));
    m.m[5] = float(2.0 / (top - bottom));
    m.m[10] = float(-2.0 / (zFar - zNear));
    m.m[12] = float(-(right + left) / (right - left));
    m.m[13] = float(-(top + bottom) / (top - bottom));
    m.m[14] = float(-(zFar + zNear) / (zFar - zNear));
    MultCurrent(m);
}

void Frustum(double left, double right, double bottom, double top, double zNear, double zFar) {
    if (RejectInsideBegin()) return;
    if (zNear <= 0 || zFar <= 0 || left == right || bottom == top || zNear == zFar) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    Mat4 m;
    // Starts from zeros, not the identity, because m[15] must be 0: with m[11] = -1 the resulting
    // w is then exactly -z, the divisor that gives perspective.
    std::memset(m.m, 0, sizeof m.m);
    m.m[0] = float(2.0 * zNear / (right - left));
    m.m[5] = float(2.0 * zNear / (top - bottom));
    m.m[8] = float((right + left) / (right - left));
    m.m[9] = float((top + bottom) / (top - bottom));
    m.m[10] = float(-(zFar + zNear) / (zFar - zNear));
    m.m[11] = -1.0f;
    // With zNear 1 and zFar 3, m[10] is -2 and m[14] is -3. A point at z = -1 gives -1 over w = 1,
    // and one at z = -3 gives 3 over w = 3, so depth runs from -1 to 1.
    m.m[14] = float(-2.0 * zFar * zNear / (zFar - zNear));
    MultCurrent(m);
}

} // namespace fgl
