#pragma once
// Internal: the renderer's shader programs. One source serves GL 3.3 core and GLES 3.0; only
// the first lines differ, and they are added in one place (CompileProgram).
#include <epoxy/gl.h>

#include <string>

namespace qv::gl {

class ProgramCache;

/// Compiles and links; 0 (with the log written out) when the driver refuses. With a cache, a
/// program linked by an earlier run is loaded from it instead, and a new one is stored in it.
GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                      bool gles, ProgramCache* cache = nullptr);

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

// Vertex attribute slots shared by the programs and the buffers.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    kMorphPosition = 4,
    kMorphNormal = 5,
    kBoneIndices = 6,
    kBoneWeights = 7,
};

}  // namespace qv::gl
