// Compiles, links and caches the programs by key. A key seen once is never compiled again, a
// failure included (its info log and key are logged once and its draws are skipped).
#include "program.h"
#include "shader_source.h"

#include <cinttypes>
#include <string>
#include <unordered_map>

namespace fgl {

namespace {

// Turns a 64-bit state key into a linked ES program and remembers the outcome. ProgramFor tries
// the last program used, then the map, and only then has link build both sources, compile them and
// join them. Successful programs get their uniform locations looked up once, before they are
// stored. ReleasePrograms empties the cache, after which the same keys are compiled again on
// demand.
std::unordered_map<uint64_t, Program> programs;
// Points into the map. Adding entries to an unordered_map does not move existing ones, so it stays
// valid until the map is cleared.
Program* last = nullptr;
int compiled = 0;
int made = 0;

// Indexed by UniformSlot, so the order must match that enum: slot 0, kUMvp, is "u_mvp".
const char* const kUniformNames[kUniformCount] = {
    "u_mvp",           "u_modelView",     "u_normalMatrix",     "u_textureMatrix",      "u_pointSize",
    "u_genPlaneS",     "u_genPlaneT",     "u_matAmbient",       "u_matDiffuse",         "u_matSpecular",
    "u_matEmission",   "u_shininess",     "u_modelAmbient",     "u_lightAmbient",       "u_lightDiffuse",
    "u_lightSpecular", "u_lightPosition", "u_lightAttenuation", "u_lightSpotDirection", "u_lightSpot",
    "u_texture",       "u_envColor",      "u_fogColor",         "u_fogParams",          "u_alphaRef",
    "u_viewport",
};

GLuint compile(GLenum type, const std::string& source, uint64_t key) {
    GLuint shader = es.CreateShader(type);
    if (!shader) return 0;
    const char* text = source.c_str();
    es.ShaderSource(shader, 1, &text, nullptr);
    es.CompileShader(shader);
    GLint ok = 0;
    es.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, with one byte held back from ES, so the text is terminated.
        char info[2048] = {};
        es.GetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
        Logf("%s shader of key %016" PRIx64 " did not compile: %s",
             type == GL_VERTEX_SHADER ? "vertex" : "fragment", key, info);
        es.DeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(uint64_t key) {
    std::string vsSource, fsSource;
    BuildVertexShader(key, vsSource);
    BuildFragmentShader(key, fsSource);
    const GLuint vs = compile(GL_VERTEX_SHADER, vsSource, key);
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fsSource, key) : 0;
    if (!vs || !fs) {
        // Only the vertex shader can exist here, since compile deletes a shader that fails.
        if (vs) es.DeleteShader(vs);
        return 0;
    }
    GLuint program = es.CreateProgram();
    es.AttachShader(program, vs);
    es.AttachShader(program, fs);
    es.LinkProgram(program);
    // A shader still attached is only marked for deletion and goes away with its program.
    es.DeleteShader(vs);
    es.DeleteShader(fs);
    GLint ok = 0;
    es.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        es.GetProgramInfoLog(program, sizeof info - 1, nullptr, info);
        Logf("program of key %016" PRIx64 " did not link: %s", key, info);
        es.DeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace

Program* ProgramFor(uint64_t key) {
    // Consecutive draws with one key skip the hash lookup, for a failed key too.
    if (last && last->key == key) return last->id ? last : nullptr;
    auto found = programs.find(key);
    if (found == programs.end()) {
        ++compiled;
        Program p{};
        p.key = key;
        p.id = link(key);
        if (p.id) {
            ++made;
            for (int i = 0; i < kUniformCount; ++i)
                p.loc[i] = es.GetUniformLocation(p.id, kUniformNames[i]);
        }
        found = programs.emplace(key, p).first;
    }
    last = &found->second;
    return last->id ? last : nullptr;
}

// With deleteFromEs false, no ES call is made and the names are simply forgotten. The two counters
// keep their totals.
void ReleasePrograms(bool deleteFromEs) {
    if (deleteFromEs)
        for (auto& entry : programs)
            if (entry.second.id) es.DeleteProgram(entry.second.id);
    programs.clear();
    last = nullptr;
}

int ProgramCount() {
    return made;
}

// Counts attempts, failures included, while ProgramCount counts successes.
int CompileCount() {
    return compiled;
}

} // namespace fgl
