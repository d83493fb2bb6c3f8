#pragma once

#include "engine/render/FrameList.h"
#include "engine/render/Material.h"
#include "engine/render/ModelStyle.h"
#include "engine/render/Models.h"

#include <span>
#include <vector>

namespace engine {
class Scene;
class Camera;
} // namespace engine

namespace engine::render {

// Fixed parts of the picture that are no scene objects: flag poles, base plates.
struct SceneryItem {
    std::string mesh;
    std::string material = "unit";
    Vec3 position{0.f};
    Vec3 scale{1.f};
    Vec4 color{1.f};
};

// Everything the render stage needs besides the scene: meshes, materials, looks.
struct RenderAssets {
    ModelStyle style;
    MeshLibrary meshes;
    MaterialLibrary materials;
    std::vector<SceneryItem> scenery;
};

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
    MaterialId m_unit, m_sky, m_terrain, m_shadow, m_particleAdd, m_particleAlpha;
    MeshId m_quad, m_terrainMesh;
    int m_unknownMeshes = 0;
    int m_colorId, m_healthId, m_alphaId, m_healthColorId, m_backgroundColorId;
};

} // namespace engine::render
