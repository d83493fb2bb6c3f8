#pragma once

#include "engine/core/MathUtil.h"
#include "engine/render/FrameList.h"
#include "engine/render/NamedStore.h"

#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

namespace engine::render {

// A vertex of a flat-shaded low-poly model: every triangle has its own three vertices with
// the face's normal, so the lighting shows each facet. `sway` (0..1) is how far the vertex
// moves in the wind (cloth, leaves); 0 for rigid parts.
struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec3 color;
    float sway = 0.f;
};
static_assert(sizeof(MeshVertex) == 40);

struct Mesh {
    std::string name;
    std::vector<MeshVertex> vertices; // triangles, three vertices each
    // Radius of the blob shadow drawn under an object with this mesh (0: none).
    float shadowRadius = 0.f;
};

// Builds meshes out of boxes, prisms and cylinders. Every part goes through `transform`
// (set it to place, turn or scale the next parts).
class MeshBuilder {
public:
    glm::mat4 transform{1.f};

    // An axis-aligned box around `center` before the transform.
    void Box(Vec3 center, Vec3 size, Vec3 color);
    // A box whose top face is `topScale` (x, z) of its bottom: plinths, roofs, wedges. Boxes
    // and upright cylinders have no bottom face: the camera always looks down on the field.
    void TaperedBox(Vec3 center, Vec3 size, Vec2 topScale, Vec3 color);
    // A cylinder along local +Y from `base`, with `sides` facets.
    void Cylinder(Vec3 base, float radius, float height, int sides, Vec3 color, float topRadius = -1.f,
                  bool bottomCap = false);
    // A cylinder along +Z (barrels, wheels turned by the transform).
    void CylinderZ(Vec3 start, float radius, float length, int sides, Vec3 color);
    // A flat quad in the XZ plane (y up), centred.
    void QuadXZ(Vec3 center, Vec2 size, Vec3 color);
    // A flat ring in the XY plane (inner/outer radius).
    void RingXY(float inner, float outer, int segments, Vec3 color);
    // One triangle as given (the normal comes from the winding; both sides are lit alike).
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 color, float swayA = 0.f, float swayB = 0.f,
                  float swayC = 0.f);
    void QuadFace(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 color);

    Mesh Take(std::string name, float shadowRadius = 0.f);
    std::size_t vertexCount() const { return m_vertices.size(); }

private:
    std::vector<MeshVertex> m_vertices;
};

// The meshes a renderer draws, looked up by the names the scene's renderers carry.
using MeshLibrary = NamedStore<Mesh, MeshId>;

} // namespace engine::render
