// The import: the model read through Assimp, its node tree walked into scene objects (meshes in
// scene space at the animation's first sample), its lights and camera placed, the first
// animation sampled into position keys, and the records written by the scene writer (version
// 1.2, neighbours computed by the writer's neighbour search).
#include "import.h"
#include "import_internal.h"

#include "scx/scx_format.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <numbers>
#include <tuple>

namespace import {

namespace fs = std::filesystem;

// The path is made absolute first so that a bare file name has parent folders too: "a.scx" in
// /work/data gives /work/textures, beside the data folder.
std::string DefaultTexturesDir(const std::string& sceneFile) {
    const fs::path data = fs::absolute(fs::path(sceneFile)).parent_path();
    return (data.parent_path() / "textures").string();
}

namespace {

// The model's upper limits on array lengths: the reader refuses more.
constexpr size_t kMaxElements = 500001;
constexpr size_t kMaxObjects = 8001;
constexpr size_t kMaxMaterials = 5001;

// Zeroing the whole field leaves no stray bytes in the file, and copying at most one byte less
// than its size keeps a terminating zero. Longer text is cut.
void setText(char (&field)[SCX_SHORTSTRING], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

_SCX_VECTOR sub(_SCX_VECTOR a, _SCX_VECTOR b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float length(_SCX_VECTOR a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// Storage for the records' arrays, alive until the file is written.
struct Build {
    // Borrowed from the Assimp importer in ImportModel, which must outlive this struct.
    const aiScene* model = nullptr;
    const aiAnimation* animation = nullptr;
    // The sample times in the animation's ticks. There must be at least one, even without an
    // animation, because meshes, lights and camera are placed at ticks[0].
    std::vector<double> ticks;
    bool gltf = false; // read by Assimp's glTF 2.0 reader (see addCamera)
    ImportOptions options;
    std::vector<std::string>* reports = nullptr;

    _SCX_SCENE scene{};
    std::vector<_SCX_MATERIAL> materials;
    // Runs parallel to materials: each push to one needs a push to the other.
    std::vector<bool> twoSided;
    std::vector<_SCX_OBJECT> objects;
    // The records hold bare pointers into these inner vectors, so a stored vector must not be
    // resized. A deque can grow at its end without moving the elements it already has.
    std::deque<std::vector<_SCX_VECTOR>> vectors;
    std::deque<std::vector<_SCX_FACE>> faces;
    std::deque<std::vector<_SCX_TEXTCOORD>> texcoords;
    std::deque<std::vector<_SCX_RGB>> colours;
    std::deque<std::vector<_SCX_KEYVECTOR>> keys;
    // Starts inside out, so the first vertex sets both corners. As long as lo.x > hi.x, no vertex
    // has been added; sceneRadius and sceneCentre test for this.
    _SCX_VECTOR lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    ImportSummary summary;

    // Takes over the vector and returns a pointer that stays good as long as the Build does.
    // Callers move their vector in, so they must read its size beforehand.
    template <typename T> T* keep(std::deque<std::vector<T>>& store, std::vector<T> v) {
        store.push_back(std::move(v));
        return store.back().data();
    }
    void report(const std::string& line) { reports->push_back(line); }
    int32_t time(size_t sample) const { return keyTime(ticks[sample], animation, options); }
    // The node transform comes first, in the model's own axes and units; the conversion to scene
    // space follows.
    _SCX_VECTOR point(const aiMatrix4x4& m, const aiVector3D& p) const {
        return toScenePoint(m * p, options);
    }
};

// The first vertex at each position: the corner indices that join faces split along seams.
std::vector<_SCX_FACE> weld(const std::vector<_SCX_VECTOR>& vertices, const std::vector<_SCX_FACE>& faces) {
    // try_emplace keeps the index already stored for a position. If vertices 0 and 3 coincide, a
    // face (3, 4, 5) becomes (0, 4, 5). Positions must be equal exactly; nearly equal ones stay
    // apart. The vertices themselves are left as they are, so the result indexes the same array as
    // the original faces.
    std::map<std::tuple<float, float, float>, int32_t> first;
    std::vector<int32_t> to(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        to[i] = first.try_emplace({vertices[i].x, vertices[i].y, vertices[i].z}, static_cast<int32_t>(i))
                    .first->second;
    std::vector<_SCX_FACE> out(faces.size());
    for (size_t f = 0; f < faces.size(); ++f)
        out[f] = {to[static_cast<size_t>(faces[f].a)], to[static_cast<size_t>(faces[f].b)],
                  to[static_cast<size_t>(faces[f].c)]};
    return out;
}

// The node's position track as offsets from its first sample (what the renderer adds to the
// mesh), or nothing when it does not move. Rotation and scale changes are reported.
std::vector<_SCX_KEYVECTOR> objectTrack(Build& b, const aiNode* node, const std::string& label) {
    // A single sample cannot show movement, so it makes no track.
    if (!nodeIsAnimated(node, b.animation) || b.ticks.size() < 2) return {};
    const aiMatrix4x4 first = nodeGlobalAt(node, b.animation, b.ticks[0]);
    // addObject has already placed the vertices at ticks[0]. Subtracting the origin at that same
    // sample keeps the starting position from being counted twice: a node going from x = 5 to x =
    // 7 gets offsets 0 and 2.
    const _SCX_VECTOR origin = b.point(first, aiVector3D(0, 0, 0));
    std::vector<_SCX_KEYVECTOR> track;
    bool moves = false, turns = false;
    for (size_t s = 0; s < b.ticks.size(); ++s) {
        const aiMatrix4x4 m = nodeGlobalAt(node, b.animation, b.ticks[s]);
        const _SCX_VECTOR d = sub(b.point(m, aiVector3D(0, 0, 0)), origin);
        moves = moves || length(d) > 1e-6f;
        // Compared with the first sample, not the previous one, so a slow turn is noticed once it
        // has added up.
        turns = turns || !sameLinearPart(m, first, 1e-4f);
        track.push_back({b.time(s), d.x, d.y, d.z});
    }
    if (turns)
        b.report(label + ": rotation and scale animation not imported (the scene animates positions only)");
    // If any sample moves, the whole track is kept, resting samples included; otherwise it is
    // dropped and the object has no keys.
    return moves ? track : std::vector<_SCX_KEYVECTOR>{};
}

// Turns one mesh, as placed by one node, into a scene object; a mesh used by two nodes becomes two
// objects. The checks that reject a mesh run before anything is stored, so a rejected one leaves
// neither arrays nor a change to the scene's box. The finished record is appended last.
void addObject(Build& b, const aiNode* node, const aiMesh* mesh) {
    std::string name = node->mName.length ? node->mName.C_Str() : "object";
    if (node->mNumMeshes > 1 && mesh->mName.length) name += "/" + std::string(mesh->mName.C_Str());
    // The number is the index the object will get. A rejected mesh uses up no index, so the next
    // label can show the same number.
    const std::string label = "object " + std::to_string(b.objects.size()) + " (" + name + ")";
    if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) {
        b.report(label + ": points and lines only, not imported");
        return;
    }
    if (b.objects.size() >= kMaxObjects) {
        b.report(label + ": more than " + std::to_string(kMaxObjects) + " objects, not imported");
        return;
    }
    if (mesh->mNumVertices > kMaxElements || mesh->mNumFaces > kMaxElements) {
        b.report(label + ": more than " + std::to_string(kMaxElements) + " vertices or faces, not imported");
        return;
    }
    if (mesh->HasBones())
        b.report(label + ": skinning (" + std::to_string(mesh->mNumBones) +
                 " bones) not imported; the mesh is taken in its rest pose");
    if (mesh->mNumAnimMeshes > 0)
        b.report(label + ": " + std::to_string(mesh->mNumAnimMeshes) + " morph targets not imported");
    if (mesh->GetNumUVChannels() > 1)
        b.report(label + ": " + std::to_string(mesh->GetNumUVChannels()) +
                 " UV sets; the scene holds one, the others are not imported");
    if (mesh->GetNumColorChannels() > 1)
        b.report(label + ": " + std::to_string(mesh->GetNumColorChannels()) +
                 " vertex colour sets; the first is imported");

    const aiMatrix4x4 global = nodeGlobalAt(node, b.animation, b.ticks[0]);
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With x doubled,
    // the surface direction (1, 1, 0) becomes (2, 1, 0) and the normal (1, -1, 0) becomes (0.5,
    // -1, 0); their product is still 1 - 1 = 0. Using the plain matrix would tilt the normal.
    aiMatrix3x3 normalMatrix(global);
    normalMatrix.Inverse().Transpose();

    std::vector<_SCX_VECTOR> vertices(mesh->mNumVertices), normals;
    std::vector<_SCX_TEXTCOORD> uv;
    std::vector<_SCX_RGB> rgb;
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
        vertices[i] = b.point(global, mesh->mVertices[i]);
        // The box grows over all objects. Lights and camera take their distances from it, so they
        // can only be added after the walk.
        b.lo = {std::min(b.lo.x, vertices[i].x), std::min(b.lo.y, vertices[i].y),
                std::min(b.lo.z, vertices[i].z)};
        b.hi = {std::max(b.hi.x, vertices[i].x), std::max(b.hi.y, vertices[i].y),
                std::max(b.hi.z, vertices[i].z)};
    }
    if (mesh->HasNormals())
        for (unsigned i = 0; i < mesh->mNumVertices; ++i)
            normals.push_back(toSceneDirection(normalMatrix * mesh->mNormals[i], b.options));
    if (mesh->HasTextureCoords(0))
        for (unsigned i = 0; i < mesh->mNumVertices; ++i)
            uv.push_back({mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y});
    if (mesh->HasVertexColors(0))
        for (unsigned i = 0; i < mesh->mNumVertices; ++i)
            rgb.push_back({mesh->mColors[0][i].r, mesh->mColors[0][i].g, mesh->mColors[0][i].b});
    std::vector<_SCX_FACE> tris;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        if (face.mNumIndices != 3) continue; // points and lines sorted into the same mesh
        tris.push_back({static_cast<int32_t>(face.mIndices[0]), static_cast<int32_t>(face.mIndices[1]),
                        static_cast<int32_t>(face.mIndices[2])});
    }
    if (tris.size() < mesh->mNumFaces)
        b.report(label + ": " + std::to_string(mesh->mNumFaces - tris.size()) +
                 " points or lines not imported");

    _SCX_OBJECT o{};
    setText(o.name, name);
    o.visible = 1;
    // Materials past the limit were not stored: with 5001 stored, index 5300 becomes 5000. The
    // subtraction cannot wrap, because ImportModel makes sure there is at least one material.
    o.material = static_cast<int32_t>(std::min<size_t>(mesh->mMaterialIndex, b.materials.size() - 1));
    o.backfacecull = b.twoSided[static_cast<size_t>(o.material)] ? 0 : 1;
    // Blended surfaces go in a later pass, so that what is behind them is drawn first.
    o.passno = b.materials[static_cast<size_t>(o.material)].blend ? 1 : 0;
    o.receiveshadow = 1;
    // Counts are taken here, before the vectors are moved into the Build's storage.
    o.vertexcount = static_cast<int32_t>(vertices.size());
    o.facecount = static_cast<int32_t>(tris.size());
    // This object's own box, used only for the pivot at its middle: x from -1 to 3 gives 1. A mesh
    // without vertices gets the origin.
    _SCX_VECTOR lo = vertices.empty() ? _SCX_VECTOR{} : vertices[0], hi = lo;
    for (const auto& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    o.pivot = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    std::vector<_SCX_FACE> welded = weld(vertices, tris);
    // Only a closed surface casts a shadow volume that closes; an open one would leave streaks.
    std::vector<_SCX_FACE> across(welded.size());
    // The search runs on welded corners. With the original ones, two faces that meet at a seam use
    // different vertex indices for the same edge and would not be seen as neighbours.
    ScxFindNeighbours(welded.data(), static_cast<int32_t>(welded.size()), across.data());
    // A negative entry marks an edge with no face across it. all_of is true for an empty range, so
    // the test for an empty mesh must stay, or an object without faces would cast a shadow.
    o.castshadow = !welded.empty() && std::all_of(across.begin(), across.end(), [](const _SCX_FACE& f) {
        return f.a >= 0 && f.b >= 0 && f.c >= 0;
    });
    // The three face arrays have the same length and order, so the one facecount serves them all.
    // They are moved only now, after their last use here.
    o.neighbours = b.keep(b.faces, std::move(across));
    o.weldedfaces = b.keep(b.faces, std::move(welded));
    o.faces = b.keep(b.faces, std::move(tris));
    o.vertices = b.keep(b.vectors, std::move(vertices));
    // Each optional array is either absent or holds one entry per vertex, so vertexcount covers
    // it; the flag and the pointer are set together.
    o.hasnormals = !normals.empty();
    if (o.hasnormals) o.normals = b.keep(b.vectors, std::move(normals));
    o.hastexcoords = !uv.empty();
    if (o.hastexcoords) o.texcoords = b.keep(b.texcoords, std::move(uv));
    o.hascolors = !rgb.empty();
    if (o.hascolors) o.colors = b.keep(b.colours, std::move(rgb));
    std::vector<_SCX_KEYVECTOR> track = objectTrack(b, node, label);
    if (!track.empty()) {
        o.poskeycount = static_cast<int32_t>(track.size());
        o.poskeys = b.keep(b.keys, std::move(track));
        ++b.summary.objectTracks;
    }
    b.summary.faces += o.facecount;
    b.objects.push_back(o);
}

void walk(Build& b, const aiNode* node) {
    // A mesh index outside the model is skipped. A node's own meshes come before those of its
    // children, which fixes the order of the scene's objects.
    for (unsigned i = 0; i < node->mNumMeshes; ++i)
        if (node->mMeshes[i] < b.model->mNumMeshes) addObject(b, node, b.model->mMeshes[node->mMeshes[i]]);
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        walk(b, node->mChildren[i]);
}

// Half the diagonal of the box: one with sides of 2 gives about 1.73. An empty scene counts as 1,
// and the lower bound keeps a scene of a single point from giving zero distances and clip planes.
float sceneRadius(const Build& b) {
    if (b.lo.x > b.hi.x) return 1.0f;
    return std::max(0.5f * length(sub(b.hi, b.lo)), 1e-3f);
}
_SCX_VECTOR sceneCentre(const Build& b) {
    if (b.lo.x > b.hi.x) return {0, 0, 0};
    return {(b.lo.x + b.hi.x) / 2, (b.lo.y + b.hi.y) / 2, (b.lo.z + b.hi.z) / 2};
}

// Brightness above 1 is cut per channel, which can shift the hue: (3, 0.5, 0) becomes (1, 0.5, 0).
_SCX_RGB clampRgb(const aiColor3D& c) {
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f)};
}

void addLights(Build& b) {
    const float far = sceneRadius(b) * 10.0f;
    // Counts the lights taken, while i counts those in the model. Skipped ambient lights use up no
    // slot, so the scene's lights stay packed from 0.
    int slot = 0;
    for (unsigned i = 0; i < b.model->mNumLights; ++i) {
        const aiLight* light = b.model->mLights[i];
        const std::string label = "light " + std::to_string(i) + " (" + light->mName.C_Str() + ")";
        if (slot >= SCX_LIGHTS) {
            b.report(label + ": the scene holds " + std::to_string(SCX_LIGHTS) + " lights, not imported");
            continue;
        }
        if (light->mType == aiLightSource_AMBIENT) {
            b.report(label + ": ambient light not imported (materials carry their ambient colour)");
            continue;
        }
        // Assimp ties a light to its node by name. Without such a node the light is placed with
        // the identity matrix and gets no track.
        const aiNode* node = b.model->mRootNode->FindNode(light->mName);
        // A directional light stands far away against its direction: the scene's lights are points.
        auto placeAt = [&](const aiMatrix4x4& m) {
            if (light->mType != aiLightSource_DIRECTIONAL) return b.point(m, light->mPosition);
            aiMatrix3x3 turn(m);
            // Only the node's rotation and scale matter for a directional light, not its position.
            // With radius 2, far is 20, so a unit direction of (0, 0, -1) puts the light 20 above
            // the scene's centre.
            _SCX_VECTOR d = toSceneDirection(turn * light->mDirection, b.options);
            _SCX_VECTOR c = sceneCentre(b);
            return _SCX_VECTOR{c.x - d.x * far, c.y - d.y * far, c.z - d.z * far};
        };
        if (light->mType == aiLightSource_DIRECTIONAL)
            b.report(label + ": directional light taken as a point light far away against its direction");
        else if (light->mType == aiLightSource_SPOT)
            b.report(label + ": spot cone not imported; taken as a point light");
        _SCX_LIGHT& l = b.scene.lights[slot++];
        setText(l.name, light->mName.C_Str());
        l.enabled = 1;
        l.ambient = clampRgb(light->mColorAmbient);
        l.diffuse = clampRgb(light->mColorDiffuse);
        l.specular = clampRgb(light->mColorSpecular);
        const aiMatrix4x4 rest = node ? nodeGlobalAt(node, b.animation, b.ticks[0]) : aiMatrix4x4();
        // The position at the first sample; the movement test below measures against it.
        l.pos = placeAt(rest);
        if (node && nodeIsAnimated(node, b.animation) && b.ticks.size() > 1) {
            std::vector<_SCX_KEYVECTOR> track;
            bool moves = false;
            for (size_t s = 0; s < b.ticks.size(); ++s) {
                const _SCX_VECTOR p = placeAt(nodeGlobalAt(node, b.animation, b.ticks[s]));
                moves = moves || length(sub(p, l.pos)) > 1e-6f;
                // Light keys hold full scene positions, unlike an object's keys, which are offsets
                // from its first sample.
                track.push_back({b.time(s), p.x, p.y, p.z});
            }
            if (moves) {
                l.poskeycount = static_cast<int32_t>(track.size());
                l.poskeys = b.keep(b.keys, std::move(track));
                ++b.summary.lightTracks;
            }
        }
        ++b.summary.lights;
    }
}

// The model's camera named or numbered by the option, the first when it names none.
int pickCamera(const aiScene* model, const std::string& which, std::string* error) {
    // -1 tells addCamera to make a camera of its own; an empty option is therefore no error in a
    // model without cameras.
    if (which.empty()) return model->mNumCameras ? 0 : -1;
    // Names are tried before numbers, so a camera called "1" wins over the camera at index 1.
    for (unsigned i = 0; i < model->mNumCameras; ++i)
        if (which == model->mCameras[i]->mName.C_Str()) return static_cast<int>(i);
    char* end = nullptr;
    const long n = std::strtol(which.c_str(), &end, 10);
    // The whole text must be a number: "2x" stops at the x and is refused.
    if (end && *end == 0 && n >= 0 && n < static_cast<long>(model->mNumCameras)) return static_cast<int>(n);
    std::string names;
    for (unsigned i = 0; i < model->mNumCameras; ++i)
        names += std::string(i ? ", " : "") + std::to_string(i) + " " + model->mCameras[i]->mName.C_Str();
    *error = "no camera " + which + " in the model (it has: " + (names.empty() ? "none" : names) + ")";
    // Differs from -1 so that the caller can tell a wrong choice, with error set, from a model
    // without cameras.
    return -2;
}

// Builds the eye and target tracks, which get one key each per sample with the same time, so they
// stay equally long. A negative index makes a fixed camera from the scene's box instead. Needs the
// box complete, so it runs after walk.
void addCamera(Build& b, int index) {
    std::vector<_SCX_KEYVECTOR> eye, target;
    const float radius = sceneRadius(b);
    const _SCX_VECTOR centre = sceneCentre(b);
    if (index < 0) {
        b.report("camera: the model has none; one looking at the whole scene was made");
        b.scene.camerafov = 60.0f * std::numbers::pi_v<float> / 180.0f;
        b.scene.cameranear = radius * 0.01f;
        b.scene.camerafar = radius * 100.0f;
        // The eye stands about 2.77 radii from the centre. From there the sphere around the box
        // fills a half angle of about 21 degrees, which fits in the 30 degrees of the vertical
        // view.
        eye.push_back({0, centre.x + radius * 1.5f, centre.y - radius * 2.0f, centre.z + radius * 1.2f});
        target.push_back({0, centre.x, centre.y, centre.z});
    } else {
        const aiCamera* camera = b.model->mCameras[index];
        const std::string label = "camera " + std::to_string(index) + " (" + camera->mName.C_Str() + ")";
        if (camera->mOrthographicWidth > 0)
            b.report(label + ": orthographic projection not imported; drawn in perspective");
        // Assimp gives the full horizontal angle; the scene keeps the vertical one. Its glTF reader
        // makes the horizontal angle as the vertical one times the aspect, so that is undone
        // exactly; other readers give the true angle.
        const float aspect = camera->mAspect > 0 ? camera->mAspect : 4.0f / 3.0f;
        // For a true horizontal angle of 90 degrees at 4:3, the second form gives 2 * atan(1 /
        // 1.333), about 73.7 degrees. For glTF a plain division is enough: 1.2 at aspect 1.5 gives
        // 0.8.
        b.scene.camerafov = b.gltf ? camera->mHorizontalFOV / aspect
                                   : 2.0f * std::atan(std::tan(camera->mHorizontalFOV / 2.0f) / aspect);
        // Assimp's glTF reader also copies the node's translation into the camera's own position,
        // which the node transform already carries.
        const aiVector3D own = b.gltf ? aiVector3D(0, 0, 0) : camera->mPosition;
        // Clip planes are lengths in model units, so they take the same scale option as the
        // import.
        b.scene.cameranear = camera->mClipPlaneNear * b.options.scale;
        b.scene.camerafar = camera->mClipPlaneFar * b.options.scale;
        const aiNode* node = b.model->mRootNode->FindNode(camera->mName);
        const bool animated = node && nodeIsAnimated(node, b.animation);
        bool rolls = false;
        // A still camera gets one key at time 0, taken from the first sample.
        for (size_t s = 0; s < (animated ? b.ticks.size() : 1); ++s) {
            const aiMatrix4x4 m = node ? nodeGlobalAt(node, b.animation, b.ticks[s]) : aiMatrix4x4();
            const aiMatrix3x3 turn(m);
            const _SCX_VECTOR p = b.point(m, own);
            const _SCX_VECTOR d = toSceneDirection(turn * camera->mLookAt, b.options);
            const _SCX_VECTOR up = toSceneDirection(turn * camera->mUp, b.options);
            // The scene's view keeps +z up: a camera turned about its view axis loses the turn.
            const float side = std::fabs(up.x * -d.y + up.y * d.x); // up against the horizontal right
            // The sideways part of up is 0 for an upright camera. Looking along +y with up tilted
            // by 10 degrees it is about 0.17 and counts as roll; the threshold lets small tilts of
            // under 3 degrees in a level view pass.
            rolls = rolls || side > 0.05f;
            const int32_t t = animated ? b.time(s) : 0;
            eye.push_back({t, p.x, p.y, p.z});
            // The target only sets the view direction; one radius ahead keeps it well apart from
            // the eye at any scene size.
            target.push_back({t, p.x + d.x * radius, p.y + d.y * radius, p.z + d.z * radius});
        }
        if (rolls)
            b.report(label + ": roll about the view axis not imported (the scene's camera keeps +z up)");
    }
    // A camera without usable clip planes (glTF's infinite far plane, a zero near one) gets planes
    // that fit the scene.
    if (!(b.scene.cameranear > 0)) b.scene.cameranear = radius * 0.01f;
    if (!(b.scene.camerafar > b.scene.cameranear))
        b.scene.camerafar = std::max(b.scene.cameranear * 1000.0f, radius * 100.0f);
    b.scene.camposkeycount = static_cast<int32_t>(eye.size());
    b.scene.camtargetkeycount = static_cast<int32_t>(target.size());
    b.summary.cameraKeys = b.scene.camposkeycount;
    b.scene.camposkeys = b.keep(b.keys, std::move(eye));
    b.scene.camtargetkeys = b.keep(b.keys, std::move(target));
}

void reportAnimations(Build& b) {
    for (unsigned i = 0; i < b.model->mNumAnimations; ++i) {
        const aiAnimation* a = b.model->mAnimations[i];
        const std::string label = "animation " + std::to_string(i) + " (" + a->mName.C_Str() + ")";
        if (i > 0) b.report(label + ": the scene holds one animation; only animation 0 is imported");
        if (a->mNumMeshChannels || a->mNumMorphMeshChannels)
            b.report(label + ": mesh and morph animation not imported");
    }
}

} // namespace

// Returns 0 or an exit code with error set. Each step relies on those before it: materials are
// needed to build objects, objects give the box for lights and camera, and the record pointers are
// set last. reports may already hold lines when the import fails; summary may be null and is
// filled only on success.
int ImportModel(const ImportOptions& options, ImportSummary* summary, std::vector<std::string>* reports,
                std::string* error) {
    std::error_code ec;
    // The overload with an error code does not throw, so a path that cannot be examined ends in
    // the same message.
    if (!fs::is_regular_file(options.model, ec)) {
        *error = "cannot read " + options.model + ": no such file";
        return kExitUnreadable;
    }
    Assimp::Importer importer;
    // Triangulate and SortByPType let addObject expect triangles with few strays. GenSmoothNormals
    // only fills in normals for meshes that have none. FlipUVs turns the v axis over, so addObject
    // copies the coordinates as they come.
    const aiScene* model = importer.ReadFile(
        options.model, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                           aiProcess_GenSmoothNormals | aiProcess_FlipUVs | aiProcess_ValidateDataStructure);
    if (!model || (model->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !model->mRootNode) {
        *error = "cannot read " + options.model + ": " + importer.GetErrorString();
        return kExitUnreadable;
    }

    Build b;
    b.model = model;
    b.options = options;
    b.reports = reports;
    {
        std::string ext = fs::path(options.model).extension().string();
        // Lower case, so that "MODEL.GLB" is recognised as glTF too.
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        b.gltf = ext == ".gltf" || ext == ".glb";
    }
    b.animation = model->mNumAnimations ? model->mAnimations[0] : nullptr;
    b.ticks = sampleTicks(b.animation, options.keyRate);
    reportAnimations(b);
    // Settled before the materials, whose import can write texture files, so a wrong camera name
    // ends the run without leaving any.
    const int camera = pickCamera(model, options.camera, error);
    if (camera == -2) return kExitUsage;

    TextureContext textures{model,
                            fs::path(options.model).parent_path().string(),
                            options.texturesDir.empty() ? DefaultTexturesDir(options.sceneFile)
                                                        : options.texturesDir,
                            fs::path(options.model).stem().string(),
                            {},
                            0,
                            false,
                            {}};
    // Stored in the model's order, because meshes refer to materials by index.
    for (unsigned i = 0; i < model->mNumMaterials && i < kMaxMaterials; ++i) {
        bool two = false;
        b.materials.push_back(importMaterial(model->mMaterials[i], i, textures, &two, reports));
        b.twoSided.push_back(two);
        if (textures.writeFailed) {
            *error = textures.writeError;
            return kExitCantCreate;
        }
    }
    if (model->mNumMaterials > kMaxMaterials)
        b.report("materials: " + std::to_string(model->mNumMaterials - kMaxMaterials) + " past the scene's " +
                 std::to_string(kMaxMaterials) + " not imported (their objects take the last one)");
    if (b.materials.empty()) { // every object needs a material in range
        bool two = false;
        aiMaterial neutral;
        b.materials.push_back(importMaterial(&neutral, 0, textures, &two, reports));
        // Keeps twoSided as long as materials; addObject reads both with the same index.
        b.twoSided.push_back(false);
    }
    walk(b, model->mRootNode);
    addLights(b);
    addCamera(b, camera);

    // Pointers to the material and object arrays are taken only now that both are complete; a
    // later push could move the elements and leave the scene pointing at freed memory.
    _SCX_SCENE& s = b.scene;
    s.majorversion = 1;
    s.minorversion = 2;
    setText(s.name, fs::path(options.model).stem().string());
    s.materialcount = static_cast<int32_t>(b.materials.size());
    s.materials = b.materials.data();
    s.objectcount = static_cast<int32_t>(b.objects.size());
    s.objects = b.objects.data();
    // Read after addCamera, which may have replaced the far plane.
    s.culldistance = s.camerafar;
    s.shadowfactor = 0.3f;
    // The scene still points into b's arrays here, so b must stay alive until the writer returns.
    if (!ScxWriteFile(s, options.sceneFile)) {
        *error = "cannot write " + options.sceneFile;
        return kExitCantCreate;
    }
    b.summary.objects = s.objectcount;
    b.summary.materials = s.materialcount;
    b.summary.textures = textures.written;
    if (summary) *summary = b.summary;
    return 0;
}

} // namespace import
