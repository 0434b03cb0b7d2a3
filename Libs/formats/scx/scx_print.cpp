// The scene file as readable text for glider-inspect: header fields, camera, materials, objects
// (counts, flags, pass, bounds, emitter) and lights, then what the reader skipped and the check
// rejected.
#include "scx/scx_format.h"

#include "glider/file_read.h"
#include "glider/text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using glider::appendFormat;

// Six significant digits per value: vec(1, 0.5, -2) gives "(1, 0.5, -2)". The longest form of a
// float under %g, such as "-1.17549e-38", takes 12 characters, so three of them with their
// punctuation stay well within the 96 bytes.
std::string vec(float x, float y, float z) {
    char b[96];
    std::snprintf(b, sizeof b, "(%g, %g, %g)", x, y, z);
    return b;
}
std::string vec(const _SCX_VECTOR& v) {
    return vec(v.x, v.y, v.z);
}
std::string rgb(const _SCX_RGB& c) {
    return vec(c.r, c.g, c.b);
}

void printMaterial(std::string* out, int32_t i, const _SCX_MATERIAL& m) {
    appendFormat(out, "  [%d] \"%s\"\n", i, m.name);
    // A texturewrap of 1 prints as clamp and every other value as repeat, so an unusual number in
    // the file does not show up here.
    appendFormat(out, "      texture \"%s\" (%s, magtype %d, %d bits, wrap %s, tile %g x %g)\n",
                 m.texturename, m.textured ? "textured" : "not textured", m.magtype, m.texturebits,
                 m.texturewrap == 1 ? "clamp" : "repeat", m.utile, m.vtile);
    appendFormat(out, "      environment \"%s\" (%s, colour %s, alpha %g, %s)\n", m.envmaptexture,
                 m.envmap ? "on" : "off", rgb(m.envcolor).c_str(), m.envalpha,
                 m.envalphablend ? "alpha blend" : "added");
    appendFormat(out, "      ambient %s diffuse %s specular %s shine %d\n", rgb(m.ambient).c_str(),
                 rgb(m.diffuse).c_str(), rgb(m.specular).c_str(), m.shine);
    appendFormat(
        out, "      receivelight %d, alphatest %g, constantalpha %g, blend %d, depthtest %d, depthfunc %d\n",
        m.receivelight, m.alphatest, m.constantalpha, m.blend, m.depthtest, m.depthfunc);
}

// Takes rejected objects as well. Their counts and flags come straight from the record and are
// printed, but their vertex array is not walked.
void printObject(std::string* out, int32_t i, const _SCX_OBJECT& o) {
    appendFormat(out, "  [%d] \"%s\"%s\n", i, o.name, o.rejected ? "  REJECTED (not drawn)" : "");
    appendFormat(out, "      %d vertices, %d faces, material %d, pass %d, %d position keys, cullmode %d\n",
                 o.vertexcount, o.facecount, o.material, o.passno, o.poskeycount, o.cullmode);
    std::string flags;
    // Puts a space before a name when another stands in front of it, so visible and normals give
    // "visible normals" without a stray blank at either end.
    auto flag = [&flags](bool on, const char* name) {
        if (on) flags += std::string(flags.empty() ? "" : " ") + name;
    };
    flag(o.visible, "visible");
    flag(o.hasnormals, "normals");
    flag(o.hastexcoords, "texcoords");
    flag(o.hascolors, "colours");
    flag(o.backfacecull, "backfacecull");
    flag(o.castshadow, "castshadow");
    flag(o.receiveshadow, "receiveshadow");
    flag(o.fogenabled, "fog");
    // These two report the presence of an array, not a flag from the file.
    flag(o.weldedfaces != nullptr, "welded");
    flag(o.neighbours != nullptr, "neighbours");
    appendFormat(out, "      flags: %s\n", flags.empty() ? "none" : flags.c_str());
    // Bounds only where the check vouches that the vertices hold vertexcount positions.
    if (!o.rejected && o.vertices && o.vertexcount > 0) {
        // Both corners start at the first vertex, not at zero, which would pull the origin into
        // the box. Vertices (1, 5, 0) and (3, 2, 0) give the bounds (1, 2, 0) - (3, 5, 0).
        _SCX_VECTOR lo = o.vertices[0], hi = o.vertices[0];
        for (int32_t v = 1; v < o.vertexcount; ++v) {
            const _SCX_VECTOR& p = o.vertices[v];
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        appendFormat(out, "      bounds %s - %s, pivot %s\n", vec(lo).c_str(), vec(hi).c_str(),
                     vec(o.pivot).c_str());
    } else {
        appendFormat(out, "      pivot %s\n", vec(o.pivot).c_str());
    }
    if (o.fogenabled)
        appendFormat(out, "      fog mode %d, density %g, start %g, end %g, colour (%g, %g, %g, %g)\n",
                     o.fogmode, o.fogparam.density, o.fogparam.start, o.fogparam.end, o.fogcolor.r,
                     o.fogcolor.g, o.fogcolor.b, o.fogcolor.a);
    const _SCX_PARTICLEDATA& p = o.particle;
    // One of the three is enough, so an emitter that is switched off but has a rate or a sprite is
    // still printed, marked "off".
    if (p.particleenabled || p.newparticle || p.particletexture[0])
        appendFormat(
            out,
            "      emitter %s: %d per update, power %g, deltapower %g, size %g, colorattrib %d, colour %s,"
            " velocity %s +- %s, sprite \"%s\"\n",
            p.particleenabled ? "on" : "off", p.newparticle, p.power, p.deltapower, p.size, p.colorattrib,
            rgb(p.color).c_str(), vec(p.deltavector).c_str(), vec(p.deltavectorspread).c_str(),
            p.particletexture);
}

// The log hook of ScxPrintFile, with its vector as context. The line is copied because the view
// may point at a temporary string that ends with the log call.
void noteLine(void* context, std::string_view line) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(line);
}

} // namespace

std::string ScxPrint(const _SCX_SCENE& s) {
    std::string out;
    appendFormat(&out, "scene \"%s\", version %d.%d\n", s.name, s.majorversion, s.minorversion);
    appendFormat(&out, "camera: fov %g rad, near %g, far %g, %d position keys, %d target keys\n", s.camerafov,
                 s.cameranear, s.camerafar, s.camposkeycount, s.camtargetkeycount);
    appendFormat(&out, "culldistance %g, shadowfactor %g\n", s.culldistance, s.shadowfactor);
    appendFormat(&out, "materials: %d\n", s.materialcount);
    // A count without a list prints the count and no entries; the objects below follow the same
    // rule.
    for (int32_t i = 0; s.materials && i < s.materialcount; ++i)
        printMaterial(&out, i, s.materials[i]);
    appendFormat(&out, "objects: %d\n", s.objectcount);
    for (int32_t i = 0; s.objects && i < s.objectcount; ++i)
        printObject(&out, i, s.objects[i]);
    appendFormat(&out, "lights:\n");
    // Lights are a fixed array without a count in the file, so unused slots are printed too.
    for (int i = 0; i < SCX_LIGHTS; ++i) {
        const _SCX_LIGHT& l = s.lights[i];
        appendFormat(&out, "  [%d] \"%s\" %s, pos %s, %d position keys, ambient %s diffuse %s specular %s\n",
                     i, l.name, l.enabled ? "on" : "off", vec(l.pos).c_str(), l.poskeycount,
                     rgb(l.ambient).c_str(), rgb(l.diffuse).c_str(), rgb(l.specular).c_str());
    }
    return out;
}

bool ScxPrintFile(const std::string& osPath, std::string* out) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (glider::readFile(osPath, &bytes, &why) != 0) {
        *out = "cannot open " + osPath + ": " + why + "\n";
        return false;
    }

    std::vector<std::string> notes;
    const ScxHooks& heap = ScxDefaultHooks();
    // Allocation and release stay the heap pair; just the log is replaced, so that skipped chunks
    // and rejected objects end up in notes.
    ScxHooks hooks{heap.alloc, heap.release, noteLine, &notes};
    // Zeroed, as ScxRead needs: it takes a non-null array pointer as an earlier array to release.
    _SCX_SCENE scene{};
    int code = ScxRead(bytes.data(), bytes.size(), &scene, hooks, osPath, &why);
    // Left out after a failed read, because the counts have then not been matched against the
    // arrays.
    if (code == 0) ScxCheck(&scene, hooks, osPath);
    *out = code == 0 ? ScxPrint(scene) : osPath + ": " + why + "\n";
    if (!notes.empty()) {
        *out += "notes:\n";
        for (const std::string& line : notes)
            *out += "  " + line + "\n";
    }
    // Needed after a failed read too, since arrays stored before the data ended still hang on the
    // scene. It comes after the printing, which walks them.
    ScxFree(&scene, hooks);
    return code == 0;
}
