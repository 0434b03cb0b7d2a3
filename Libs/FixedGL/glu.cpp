// The GLU calls the player makes: the projection and view helpers, gluProject and
// gluBuild2DMipmaps (a power-of-two rescale, then each level a 2 x 2 box average of the one above,
// as GLU builds them).
#include "entries.h"
#include "pixel_convert.h"
#include "texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fgl {

namespace {

// GLU reports failure through its return value, so these codes go back to the caller and are not
// stored in gl.error.
constexpr GLint kGluInvalidEnum = 100900;
constexpr GLint kGluInvalidValue = 100901;
constexpr GLint kGluOutOfMemory = 100902;

// The power of two nearest to `value` in GLU's sense (3 x 2^k rounds up).
int nearestPower(int value) {
    // Halves the value until 1 or 3 is left, doubling `i` each time. 5 goes 2, 1 and gives 4; 6
    // goes to 3 with `i` at 2 and gives 8; 100 goes 50, 25, 12, 6, 3 and gives 128.
    int i = 1;
    if (value <= 0) return 1;
    for (;;) {
        if (value == 1) return i;
        if (value == 3) return i * 4;
        value >>= 1;
        i *= 2;
    }
}

// Area-weighted resampling of a tightly packed image of `c` bytes per pixel.
void scaleImage(const uint8_t* in, int wi, int hi, int c, uint8_t* out, int wo, int ho) {
    // Source pixels covered by one output pixel. Going from 3 pixels to 2 gives 1.5: output pixel
    // 0 covers 0 to 1.5 and pixel 1 covers 1.5 to 3.
    const double sx = double(wi) / wo, sy = double(hi) / ho;
    for (int y = 0; y < ho; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < wo; ++x) {
            const double x0 = x * sx, x1 = (x + 1) * sx;
            // Four sums, so `c` may be at most 4.
            double sum[4] = {0, 0, 0, 0}, area = 0;
            // The test against `hi` keeps the read inside the image even if rounding pushes y1
            // slightly past the last row.
            for (int yy = int(y0); yy < hi && yy < y1; ++yy) {
                // The part of source row `yy` that lies inside the output pixel. With the 1.5
                // step, output pixel 0 takes row 0 with weight 1 and row 1 with weight 0.5.
                const double wy = std::min<double>(yy + 1, y1) - std::max<double>(yy, y0);
                if (wy <= 0) continue;
                for (int xx = int(x0); xx < wi && xx < x1; ++xx) {
                    const double wx = std::min<double>(xx + 1, x1) - std::max<double>(xx, x0);
                    if (wx <= 0) continue;
                    const uint8_t* p = in + (size_t(yy) * size_t(wi) + size_t(xx)) * size_t(c);
                    for (int k = 0; k < c; ++k)
                        sum[k] += p[k] * wx * wy;
                    area += wx * wy;
                }
            }
            uint8_t* o = out + (size_t(y) * size_t(wo) + size_t(x)) * size_t(c);
            // Dividing by the area actually gathered keeps the brightness right where a pixel's
            // span was cut at the edge.
            for (int k = 0; k < c; ++k)
                o[k] = static_cast<uint8_t>(area > 0 ? std::lround(sum[k] / area) : 0);
        }
    }
}

// The next mipmap level: each pixel the rounded mean of the 2 x 2 (or 2 x 1) pixels above it.
void halveImage(const uint8_t* in, int w, int h, int c, uint8_t* out) {
    const int wo = std::max(1, w / 2), ho = std::max(1, h / 2);
    for (int y = 0; y < ho; ++y)
        for (int x = 0; x < wo; ++x)
            for (int k = 0; k < c; ++k) {
                // When a side is 1 pixel long, both indices clamp to 0 instead of reaching past
                // the image.
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                auto at = [&](int xx, int yy) {
                    return int(in[(size_t(yy) * size_t(w) + size_t(xx)) * size_t(c) + size_t(k)]);
                };
                // Adding half the divisor first rounds to nearest: 1, 2, 2 and 2 sum to 7, and (7
                // + 2) / 4 gives 2 where plain division would give 1.
                int v;
                if (w > 1 && h > 1)
                    v = (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4;
                else if (w > 1)
                    v = (at(x0, y0) + at(x1, y0) + 1) / 2;
                else
                    v = (at(x0, y0) + at(x0, y1) + 1) / 2;
                out[(size_t(y) * size_t(wo) + size_t(x)) * size_t(c) + size_t(k)] = static_cast<uint8_t>(v);
            }
}

} // namespace

// `fovy` is the full vertical angle in degrees, so its half goes into the cotangent. At 90 degrees
// and aspect 2 the cotangent is 1, giving an x scale of 0.5 and a y scale of 1.
void GluPerspective(double fovy, double aspect, double zNear, double zFar) {
    const double radians = fovy / 2 * 3.14159265358979323846 / 180;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    // These would divide by zero. The current matrix is then left alone and no error is set.
    if (deltaZ == 0 || sine == 0 || aspect == 0) return;
    const double cotangent = std::cos(radians) / sine;
    Mat4 m{};
    m.m[0] = float(cotangent / aspect);
    m.m[5] = float(cotangent);
    m.m[10] = float(-(zFar + zNear) / deltaZ);
    // Puts -z into the clip w, so that the later division by w shrinks distant points.
    m.m[11] = -1.0f;
    m.m[14] = float(-2 * zNear * zFar / deltaZ);
    if (RejectInsideBegin()) return;
    MultCurrent(m);
}

void GluLookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy,
               double uz) {
    double f[3] = {cx - ex, cy - ey, cz - ez};
    double up[3] = {ux, uy, uz};
    auto normalize = [](double* v) {
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len != 0)
            for (int i = 0; i < 3; ++i)
                v[i] /= len;
    };
    auto cross = [](const double* a, const double* b, double* out) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    // `up` needs no unit length, because `s` is normalized after the cross product. `f` and `s`
    // are then perpendicular unit vectors, which makes `u` one too.
    normalize(f);
    double s[3], u[3];
    cross(f, up, s);
    normalize(s);
    cross(s, f, u);
    Mat4 m;
    MatIdentity(m);
    // The three axes become the rows of the rotation. Storage is by column, so one pass of the
    // loop fills one column.
    for (int i = 0; i < 3; ++i) {
        m.m[i * 4 + 0] = float(s[i]);
        m.m[i * 4 + 1] = float(u[i]);
        m.m[i * 4 + 2] = float(-f[i]);
    }
    if (RejectInsideBegin()) return;
    MultCurrent(m);
    // Must follow the rotation: the last matrix multiplied in acts on a point first, so the eye
    // moves to the origin before the view is turned.
    Translated(-ex, -ey, -ez);
}

void GluOrtho2D(double left, double right, double bottom, double top) {
    Ortho(left, right, bottom, top, -1, 1);
}

GLint GluProject(double objx, double objy, double objz, const double model[16], const double proj[16],
                 const GLint viewport[4], double* winx, double* winy, double* winz) {
    if (!model || !proj || !viewport || !winx || !winy || !winz) return GL_FALSE;
    double in[4] = {objx, objy, objz, 1.0}, eye[4], clip[4];
    // Element 4 * column + r holds row r, so this is matrix times column vector, as is the next
    // step.
    for (int r = 0; r < 4; ++r)
        eye[r] = model[r] * in[0] + model[4 + r] * in[1] + model[8 + r] * in[2] + model[12 + r] * in[3];
    for (int r = 0; r < 4; ++r)
        clip[r] = proj[r] * eye[0] + proj[4 + r] * eye[1] + proj[8 + r] * eye[2] + proj[12 + r] * eye[3];
    if (clip[3] == 0.0) return GL_FALSE;
    // Perspective division, then -1 to 1 becomes 0 to 1. An x of 0 becomes 0.5, the middle of the
    // viewport: 320 when it is 640 wide from 0.
    for (int i = 0; i < 3; ++i)
        clip[i] = clip[i] / clip[3] * 0.5 + 0.5;
    *winx = clip[0] * viewport[2] + viewport[0];
    *winy = clip[1] * viewport[3] + viewport[1];
    *winz = clip[2];
    return GL_TRUE;
}

// Returns 0 on success or a GLU error code. All argument checks come before the first upload, so a
// refused call leaves the texture unchanged.
GLint GluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                        GLenum type, const void* data) {
    if (target != GL_TEXTURE_2D) return kGluInvalidEnum;
    if (width < 1 || height < 1) return kGluInvalidValue;
    // The image is converted once to the base format of `internalFormat`, so scaling, halving and
    // upload all work on `c` bytes per pixel.
    const GLenum base = BaseFormatOf(internalFormat);
    const int inSize = FormatComponents(format);
    if (!base || !inSize || type != GL_UNSIGNED_BYTE) return kGluInvalidEnum;
    if (!data) return kGluInvalidValue;
    const GLint largest = gl.maxTextureSize > 0 ? gl.maxTextureSize : 16384;
    if (width > 4 * largest || height > 4 * largest) return kGluInvalidValue;
    const int c = FormatComponents(base);
    // The source rows follow the caller's unpack settings, so this has to be read before they are
    // changed for the upload.
    const size_t srcRow = RowBytes(width, inSize, gl.c.pixels.unpackRowLength, gl.c.pixels.unpackAlignment);
    std::vector<uint8_t> level(size_t(width) * size_t(height) * size_t(c));
    ConvertToBase(static_cast<const uint8_t*>(data), format, srcRow, width, height, base, level.data());

    GLint maxSize = 0;
    es.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // 100 x 60 becomes 128 x 64, unless the driver's limit is lower. The inner max keeps the size
    // at 1 or more if the query wrote nothing.
    int w = std::min(nearestPower(width), std::max(1, maxSize));
    int h = std::min(nearestPower(height), std::max(1, maxSize));
    if (w != width || h != height) {
        std::vector<uint8_t> scaled(size_t(w) * size_t(h) * size_t(c));
        scaleImage(level.data(), width, height, c, scaled.data(), w, h);
        level.swap(scaled);
    }
    if (level.empty()) return kGluOutOfMemory;

    // The levels are tightly packed: the caller's unpack state is put back afterwards.
    const PixelStore saved = gl.c.pixels;
    // With an alignment of 4, the 3 bytes of a one-pixel RGB row would be read as 4, and the small
    // levels would come out skewed.
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    std::vector<uint8_t> next;
    // Runs down to 1 x 1, since a mipmapped texture needs the full chain: 8 x 2 uploads 8 x 2, 4 x
    // 1, 2 x 1 and 1 x 1.
    for (GLint l = 0;; ++l) {
        TexImage2D(GL_TEXTURE_2D, l, internalFormat, w, h, 0, base, GL_UNSIGNED_BYTE, level.data());
        if (w == 1 && h == 1) break;
        // `next` is sized and filled from the old w and h, so these are halved only after the
        // swap. The two vectors trade places to reuse their memory.
        next.resize(size_t(std::max(1, w / 2)) * size_t(std::max(1, h / 2)) * size_t(c));
        halveImage(level.data(), w, h, c, next.data());
        level.swap(next);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    PixelStorei(GL_UNPACK_ALIGNMENT, saved.unpackAlignment);
    PixelStorei(GL_UNPACK_ROW_LENGTH, saved.unpackRowLength);
    return 0;
}

} // namespace fgl
