#pragma once

#include "engine/render/FrameList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/StageLook.h"

#include <span>
#include <vector>

namespace engine {
class Scene;
class Camera;
class MaterialPropertyBlock;
} // namespace engine

namespace engine::render {

// Fixed parts of the picture that are no scene objects (posts, plates under the ground's
// areas). A material the library lacks draws as the library's first.
struct SceneryItem {
    std::string mesh;
    std::string material;
    Vec3 position{0.f};
    Vec3 scale{1.f};
    Vec4 color{1.f};
};

// Where a value of a renderer's property block goes in what its instance hands the shader.
// Bindings apply in their order, so a later one into the same slot wins where both are set.
struct PropertyBinding {
    enum class Slot : std::uint8_t {
        Color,  // color
        Color2, // color2
        Level,  // params.x, clamped to [0, 1] (a gauge's fill)
        Alpha,  // params.y, clamped to [0, 1]
    };
    std::string property; // the name the property block carries ("_Color")
    Slot slot = Slot::Color;
};

// Everything the render stage needs besides the scene: meshes, materials, looks. The stage
// draws with some of its own, which the libraries must hold: the meshes "quad" and
// "terrain", the materials "sky", "terrain", "shadow", "particle_add" and "particle_alpha".
// A renderer whose material the library lacks draws with the library's first.
struct RenderAssets {
    StageLook look;
    MeshLibrary meshes;
    MaterialLibrary materials;
    std::vector<SceneryItem> scenery;
    std::vector<PropertyBinding> properties{{"_Color", PropertyBinding::Slot::Color}};
};

// A property binding with its name looked up once.
struct BoundProperty {
    int id = 0;
    PropertyBinding::Slot slot = PropertyBinding::Slot::Color;
};
std::vector<BoundProperty> BindProperties(const std::vector<PropertyBinding>& bindings);
// Writes the block's values that `bound` names into `d`.
void ApplyProperties(const MaterialPropertyBlock& block, const std::vector<BoundProperty>& bound,
                     InstanceData& d);

// Turns the scene into a frame list: every enabled renderer on an active object, a blob
// shadow under every mesh that casts one, the particles of every playing effect, the world
// texts, sky, terrain and scenery. Reads the scene only; never touches the game's random
// generator (particles take their randomness from a hash of the effect's play).
class RenderStage {
public:
    explicit RenderStage(const RenderAssets& assets);

    void Build(const Scene& scene, const Camera& camera, PixelSize viewport, FrameList& out);

    // Renderers whose mesh name the library does not know, seen in the last frame (drawn as
    // nothing). Tests use it to catch a model nobody built.
    int unknownMeshes() const { return m_unknownMeshes; }

private:
    void AddEffect(const EffectStyle& style, Vec3 origin, Quat rotation, float t, bool loop,
                   std::uint32_t seed, FrameList& out) const;
    const EffectStyle* FindEffect(std::string_view name) const;

    const RenderAssets& m_assets;
    MaterialId m_sky, m_terrain, m_shadow, m_particleAdd, m_particleAlpha;
    MeshId m_quad, m_terrainMesh;
    int m_unknownMeshes = 0;
    std::vector<BoundProperty> m_properties;
};

} // namespace engine::render
