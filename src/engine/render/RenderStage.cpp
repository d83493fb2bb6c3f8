/*
 * Turns the scene as it stands into a flat list of draw instances and world text for one frame.
 * Build writes the camera, light and fog values first, then adds sky, terrain and scenery, and
 * finally walks the active components of active objects. Names are resolved to ids, a material's
 * defaults are overlaid with the renderer's own properties, and a sort key is made from pass,
 * material, mesh and depth. Particles are not simulated from frame to frame: AddEffect works each
 * one out afresh from a seed and the elapsed time. It reads the eye position from the frame list,
 * so the camera must be filled in before the walk.
 */
#include "engine/render/RenderStage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

namespace engine::render {
namespace {

// A small integer hash (lowbias32): the effects' own randomness, repeatable and independent
// of the game's generator.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A tiny generator made anew for each particle. The order of draws matters: a draw added or
// removed in the middle changes every later value of that particle.
struct Dice {
    std::uint32_t state;
    float Next() {
        state = Hash(state + 0x9e3779b9U);
        // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including
        // 1.
        return float(state >> 8) * (1.f / 16777216.f);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// An even height and an even angle together spread directions evenly over the sphere, without
// crowding at the poles. The max keeps rounding from putting a negative number under the root.
Vec3 RandomUnit(Dice& d) {
    const float z = d.Range(-1.f, 1.f);
    const float a = d.Range(0.f, 2.f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};
}

// Snaps to steps of 1/64 unit so that tiny float differences give the same seed: 1.5 becomes 96.
// Negative values wrap to large unsigned ones, which is fine for hashing.
std::uint32_t Quantise(float v) {
    return std::uint32_t(std::int32_t(std::lround(v * 64.f)));
}

} // namespace

// Resolves the property names once, when the stage is constructed, so that ApplyProperties can
// work by id for each renderer.
std::vector<BoundProperty> BindProperties(const std::vector<PropertyBinding>& bindings) {
    std::vector<BoundProperty> out;
    out.reserve(bindings.size());
    for (const PropertyBinding& b : bindings)
        out.push_back({Shader::PropertyToID(b.property), b.slot});
    return out;
}

// A property the block does not hold leaves its field alone, so d must already carry the
// material's defaults. Level goes to params.x and the remaining slot to params.y, both held to
// 0..1.
void ApplyProperties(const MaterialPropertyBlock& block, const std::vector<BoundProperty>& bound,
                     InstanceData& d) {
    using Slot = PropertyBinding::Slot;
    for (const BoundProperty& b : bound) {
        if (b.slot == Slot::Color || b.slot == Slot::Color2) {
            if (auto v = block.GetColor(b.id))
                (b.slot == Slot::Color ? d.color : d.color2) = *v;
        } else if (auto v = block.GetFloat(b.id)) {
            (b.slot == Slot::Level ? d.params.x : d.params.y) = std::clamp(*v, 0.f, 1.f);
        }
    }
}

// These names must be present in the libraries, because Build and AddEffect use the ids without
// testing for kNone.
RenderStage::RenderStage(const RenderAssets& assets)
    : m_assets(assets), m_properties(BindProperties(assets.properties)) {
    const MaterialLibrary& m = assets.materials;
    m_sky = m.Find("sky");
    m_terrain = m.Find("terrain");
    m_shadow = m.Find("shadow");
    m_particleAdd = m.Find("particle_add");
    m_particleAlpha = m.Find("particle_alpha");
    m_quad = assets.meshes.Find("quad");
    m_terrainMesh = assets.meshes.Find("terrain");
}

// The first style with the name wins; on nullptr the caller draws nothing for that effect.
const EffectStyle* RenderStage::FindEffect(std::string_view name) const {
    for (const EffectStyle& e : m_assets.look.effects)
        if (e.name == name)
            return &e;
    return nullptr;
}

void RenderStage::Build(const Scene& scene, const Camera& camera, PixelSize viewport, FrameList& out) {
    out.Clear();
    // At least one pixel each way, so the aspect ratio never divides by zero in a minimised
    // window.
    out.viewport = {std::max(1, viewport.width), std::max(1, viewport.height)};
    const StageLook& style = m_assets.look;
    const Transform& ct = camera.transform();
    const Vec3 eye = ct.position();
    const Vec3 forward = ct.forward();
    out.cameraPosition = eye;
    out.cameraRight = ct.right();
    out.cameraUp = ct.up();
    out.view = camera.worldToCameraMatrix();
    const float aspect = float(out.viewport.width) / float(out.viewport.height);
    // The field of view, near and far planes are forced into a range that gives a usable
    // projection: near stays positive and far lies beyond it.
    const float fov = std::clamp(camera.fieldOfView, 1e-3f, 179.f);
    const float nearPlane = std::max(camera.nearClipPlane, 1e-5f);
    out.projection = glm::perspective(glm::radians(fov), aspect, nearPlane,
                                      std::max(camera.farClipPlane, nearPlane * 1.0001f));
    out.lightDirection = glm::normalize(style.lightDirection);
    out.skyTop = style.skyTop;
    out.skyHorizon = style.skyHorizon;
    out.fogColor = style.skyHorizon;
    out.fogStart = style.fogStart;
    out.fogEnd = style.fogEnd;
    out.time = scene.time().time();
    // Pixels covered by one world unit at depth 1; dividing by depth gives the size further off.
    // With a height of 1000 and a 90 degree view this is 500, so one unit at depth 10 covers 50
    // pixels.
    const float pixelsPerUnitAtOne = float(out.viewport.height) / (2.f * std::tan(glm::radians(fov) * 0.5f));

    // Distance along the view direction, not in a straight line; it is negative behind the camera.
    auto depthOf = [&](Vec3 p) { return glm::dot(p - eye, forward); };
    auto add = [&](MaterialId mat, MeshId mesh, const InstanceData& d, float depth) {
        out.Add(SortKey::Make(m_assets.materials.Get(mat).pass, mat, mesh, depth), d);
    };

    // The sky only when the view reaches above the horizon (the top edge's middle is the
    // highest point the camera sees): the game's poses look down at the field, and a full
    // screen of sky that the terrain covers again costs a software rasteriser a third of
    // its frame.
    {
        // With a 60 degree view pitched 40 degrees down, the top edge still points 10 degrees
        // down, so y is about -0.17 and the sky is left out.
        const Vec3 top = glm::normalize(forward + out.cameraUp * std::tan(glm::radians(fov) * 0.5f));
        if (top.y > -0.01f)
            add(m_sky, m_quad, InstanceData{}, 0.f);
    }
    add(m_terrain, m_terrainMesh, InstanceData{}, 1e4f);
    for (const SceneryItem& s : m_assets.scenery) {
        const MeshId mesh = m_assets.meshes.Find(s.mesh);
        MaterialId mat = m_assets.materials.Find(s.material);
        if (mesh == MeshLibrary::kNone)
            continue;
        // An unknown material falls back to the first one added, so the item still shows; an
        // unknown mesh is skipped.
        if (mat == MaterialLibrary::kNone)
            mat = 0;
        InstanceData d;
        d.model = glm::scale(glm::translate(glm::mat4(1.f), s.position), s.scale);
        d.color = s.color;
        add(mat, mesh, d, depthOf(s.position));
    }

    // Counted anew by each Build, and for scene renderers only, not for scenery.
    m_unknownMeshes = 0;
    scene.ForEachObject([&](const GameObject& object) {
        if (!object.activeInHierarchy())
            return;
        for (const auto& component : object.components()) {
            const Component* c = component.get();
            if (!c->isActiveAndEnabled())
                continue;
            if (const auto* r = dynamic_cast<const Renderer*>(c)) {
                const MeshId mesh = m_assets.meshes.Find(r->mesh);
                if (mesh == MeshLibrary::kNone) {
                    ++m_unknownMeshes;
                    continue;
                }
                MaterialId matId = m_assets.materials.Find(r->material);
                if (matId == MaterialLibrary::kNone)
                    matId = 0;
                const Material& mat = m_assets.materials.Get(matId);
                const Transform& t = object.transform();
                InstanceData d = mat.defaults;
                // The mesh scale acts in the object's own axes, before its transform.
                d.model = glm::scale(t.localToWorldMatrix(), mat.meshScale);
                ApplyProperties(r->propertyBlock(), m_properties, d);
                const Vec3 p = t.position();
                const Mesh& m = m_assets.meshes.Get(mesh);
                // A mesh without vertices can still carry a shadow radius, as the drones' hulls
                // do, so only the draw itself is skipped here.
                if (!m.vertices.empty())
                    add(matId, mesh, d, depthOf(p));
                if (mat.glow > 0.f) {
                    InstanceData g;
                    g.model = glm::scale(glm::translate(glm::mat4(1.f), p), Vec3(mat.glow));
                    g.color = Vec4(Vec3(d.color), 0.8f);
                    g.params = {0.f, 1.f, 0.f, 0.f};
                    add(m_particleAdd, m_quad, g, depthOf(p));
                }
                if (m.shadowRadius > 0.f) {
                    // Fainter and wider the higher the object flies.
                    const float h = std::max(0.f, p.y);
                    // At height 1 the shadow has 0.6 of its strength and 1.15 times its width;
                    // from 1.75 up the strength stays at 0.3.
                    const float fade = std::clamp(1.f - h / 2.5f, 0.3f, 1.f);
                    InstanceData s = m_assets.materials.Get(m_shadow).defaults;
                    const float size = 2.f * m.shadowRadius * (1.f + 0.15f * h);
                    s.model =
                        glm::scale(glm::translate(glm::mat4(1.f), {p.x, 0.012f, p.z}), {size, 1.f, size});
                    s.color.w *= fade;
                    add(m_shadow, m_quad, s, depthOf(p));
                }
            } else if (const auto* fx = dynamic_cast<const ParticleEffect*>(c)) {
                if (!fx->isPlaying())
                    continue;
                const EffectStyle* es = FindEffect(object.name());
                if (!es)
                    continue;
                const Transform& t = object.transform();
                const Vec3 p = t.position();
                // The same play of the same effect looks the same in every run.
                const std::uint32_t seed =
                    Hash(Quantise(p.x) ^ Hash(Quantise(p.z) ^ Hash(std::uint32_t(fx->playCount()))));
                AddEffect(*es, p, t.rotation(), fx->elapsed(), fx->loop, seed, out);
            } else if (const auto* text = dynamic_cast<const ui::Text*>(c)) {
                if (!text->worldSpace || text->text().empty() || text->color.w <= 0.f)
                    continue;
                const Vec3 p = object.transform().position();
                const float depth = depthOf(p);
                // At or behind the near plane the division by clip.w below would blow up or mirror
                // the text to a false place.
                if (depth <= nearPlane)
                    continue;
                const Vec4 clip = out.projection * out.view * Vec4(p, 1.f);
                const Vec2 ndc = Vec2(clip) / clip.w;
                TextItem item;
                // Maps -1..1 to pixels counted from the bottom left: (0.5, -0.5) in 800 by 600
                // gives (600, 150).
                item.anchor = {(ndc.x + 1.f) * 0.5f * float(out.viewport.width),
                               (ndc.y + 1.f) * 0.5f * float(out.viewport.height)};
                item.depth = depth;
                item.pixelSize = text->fontSize * style.textHeightPerFontSize * pixelsPerUnitAtOne / depth;
                item.color = text->color;
                item.text = text->text();
                out.texts.push_back(item);
            }
        }
    });
}

// Expects out.cameraPosition to be set. The dice depend on seed, layer and index alone, so a
// particle keeps its path between frames while the seed holds.
void RenderStage::AddEffect(const EffectStyle& style, Vec3 origin, Quat rotation, float t, bool loop,
                            std::uint32_t seed, FrameList& out) const {
    const Vec3 eye = out.cameraPosition;
    const Vec3 forward = glm::normalize(rotation * Vec3(0.f, 0.f, 1.f));
    std::uint32_t layerIndex = 0;
    for (const ParticleLayer& layer : style.layers) {
        ++layerIndex;
        const MaterialId mat =
            layer.blend == ParticleLayer::Blend::Additive ? m_particleAdd : m_particleAlpha;
        for (int i = 0; i < layer.count; ++i) {
            Dice d{Hash(seed ^ (layerIndex * 0x632be5abU) ^ (std::uint32_t(i) * 0x85ebca6bU))};
            const float life = layer.lifetime * d.Range(0.8f, 1.f);
            float age;
            if (loop) {
                const float cycle = std::max(life, 1e-3f);
                // Each looping particle gets its own phase, and spawnSpread is not used. With a
                // cycle of 0.5 and a phase of 0.2, time 0.45 gives age 0.15.
                age = std::fmod(t + d.Next() * cycle, cycle);
            } else {
                // The age is negative until the particle's birth, and the test below then skips
                // it.
                age = t - d.Next() * layer.spawnSpread;
            }
            if (age < 0.f || age > life)
                continue;
            const float f = age / life;
            Vec3 dir;
            switch (layer.emit) {
            case ParticleLayer::Emit::Sphere:
                dir = RandomUnit(d);
                break;
            case ParticleLayer::Emit::Up: {
                const Vec3 u = RandomUnit(d);
                // The sideways part is at most 0.45 against 1 upwards, a cone of about 24 degrees.
                dir = glm::normalize(Vec3(u.x * 0.45f, 1.f, u.z * 0.45f));
                break;
            }
            case ParticleLayer::Emit::Ring: {
                // One even slot per particle plus up to 0.3 of a slot of jitter: with 8 particles,
                // every 45 degrees plus at most 13.5.
                const float a =
                    2.f * std::numbers::pi_v<float> * (float(i) + d.Range(0.f, 0.3f)) / float(layer.count);
                dir = {std::cos(a), 0.f, std::sin(a)};
                break;
            }
            case ParticleLayer::Emit::Forward: {
                const Vec3 u = RandomUnit(d);
                dir = glm::normalize(forward + u * 0.3f);
                break;
            }
            case ParticleLayer::Emit::Box:
                // Not a unit vector but a spot in a flat box: radius 5 spreads births over 5 units
                // each way sideways and 1 up or down.
                dir = {d.Range(-1.f, 1.f), d.Range(-0.2f, 0.2f), d.Range(-1.f, 1.f)};
                break;
            }
            const float speed = d.Range(layer.speedMin, layer.speedMax);
            // Under drag the speed decays exponentially, so travel approaches speed / drag: speed
            // 4 and drag 2 never pass 2 units. Zero drag needs its own branch to avoid dividing by
            // zero.
            const float travel =
                layer.drag > 0.f ? speed * (1.f - std::exp(-layer.drag * age)) / layer.drag : speed * age;
            Vec3 p = origin + dir * layer.radius +
                     (layer.emit == ParticleLayer::Emit::Box ? Vec3(0.f) : dir * travel);
            // Box particles use their speed as a steady fall, which drag does not slow.
            if (layer.emit == ParticleLayer::Emit::Box)
                p += Vec3(0.f, -speed * age, 0.f);
            p.y -= 0.5f * layer.gravity * age * age;
            // Particles come to rest just above the ground instead of sinking through it.
            p.y = std::max(p.y, 0.02f);
            const float size = layer.sizeStart + (layer.sizeEnd - layer.sizeStart) * f;
            if (size <= 0.f)
                continue;
            InstanceData inst;
            inst.model = glm::scale(glm::translate(glm::mat4(1.f), p), Vec3(size));
            inst.color = layer.colorStart + (layer.colorEnd - layer.colorStart) * f;
            // The palette replaces the colour only; the alpha still fades from colorStart to
            // colorEnd.
            if (!layer.palette.empty()) {
                const Vec3 c =
                    layer.palette[size_t(d.Next() * float(layer.palette.size())) % layer.palette.size()];
                inst.color = Vec4(c, inst.color.w);
            }
            inst.params = {layer.shape == ParticleLayer::Shape::Square ? 1.f : 0.f, 1.f,
                           d.Range(0.f, 6.28f) + age * d.Range(-8.f, 8.f), 0.f};
            out.Add(SortKey::Make(Pass::Transparent, mat, m_quad, glm::length(p - eye)), inst);
        }
    }
}

} // namespace engine::render
