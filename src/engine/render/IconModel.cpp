/*
 * Flattens an object tree into a list of opaque parts placed relative to its root, then builds a
 * frame that pictures them. CollectIconModel() walks the tree and measures the bounds;
 * BuildIconFrame() measures the vertices again along the view's own axes, fits an orthographic
 * camera around them and adds one draw item per part. Parts carry only mesh and material ids, so
 * both calls need the same assets.
 */
#include "engine/render/IconModel.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderStage.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace engine::render {
namespace {

// Walks depth first, appending to `out`. `toRoot` is passed down unchanged because each object's
// world matrix is used whole, not combined with its parent's.
void Collect(const GameObject& object, const glm::mat4& toRoot, const RenderAssets& assets,
             const std::vector<BoundProperty>& properties, IconModel& out) {
    for (const auto& component : object.components()) {
        const auto* r = dynamic_cast<const Renderer*>(component.get());
        if (!r || !r->enabled())
            continue;
        const MeshId mesh = assets.meshes.Find(r->mesh);
        // Skipping meshes without vertices means that a non-empty part list has at least one
        // vertex, which both bounds measurements rely on.
        if (mesh == MeshLibrary::kNone || assets.meshes.Get(mesh).vertices.empty())
            continue;
        MaterialId material = assets.materials.Find(r->material);
        if (material == MaterialLibrary::kNone) {
            if (assets.materials.size() == 0)
                continue;
            material = 0; // as the render stage draws it
        }
        const Material& m = assets.materials.Get(material);
        // Tested after the fallback, so a renderer with an unknown material is judged by material
        // 0's pass.
        if (m.pass != Pass::Opaque)
            continue;
        IconPart part;
        part.mesh = mesh;
        part.material = material;
        // glm::scale multiplies on the right, so the mesh scale reaches the vertices before the
        // object's transform does.
        part.model = glm::scale(toRoot * object.transform().localToWorldMatrix(), m.meshScale);
        part.instance = m.defaults;
        ApplyProperties(r->propertyBlock(), properties, part.instance);
        out.parts.push_back(part);
    }
    for (const Transform* child : object.transform().children())
        Collect(child->gameObject(), toRoot, assets, properties, out);
}

} // namespace

IconModel CollectIconModel(const GameObject& root, const RenderAssets& assets) {
    IconModel out;
    const glm::mat4 toRoot = glm::inverse(root.transform().localToWorldMatrix());
    Collect(root, toRoot, assets, BindProperties(assets.properties), out);
    // Starts inverted so that the first vertex sets both corners; with no parts these extremes are
    // never copied out.
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const IconPart& p : out.parts)
        for (const MeshVertex& v : assets.meshes.Get(p.mesh).vertices) {
            const Vec3 w = Vec3(p.model * glm::vec4(v.position, 1.f));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    if (!out.parts.empty()) {
        out.boundsMin = lo;
        out.boundsMax = hi;
    }
    return out;
}

// Overwrites each field of `out` besides clearing its lists, so one FrameList can serve picture
// after picture.
void BuildIconFrame(const IconModel& model, const RenderAssets& assets, const IconView& view, int pixels,
                    FrameList& out) {
    out.Clear();
    out.viewport = {std::max(1, pixels), std::max(1, pixels)};
    out.lightDirection = glm::normalize(view.lightDirection);
    out.skyTop = out.skyHorizon = out.fogColor = Vec4(0.f);
    out.clearAlpha = 0.f;
    // Fog starts far behind anything an icon holds.
    out.fogStart = 1e6f;
    out.fogEnd = 2e6f;
    out.time = 0.f;

    // Camera basis as the game's cameras have it (x right, y up, looking along z in a
    // left-handed world), from `fromTarget` towards the model.
    const Vec3 back = glm::normalize(view.fromTarget); // towards the eye
    const Vec3 forward = -back;
    // `fromTarget` must not be zero or vertical, or this cross product has no direction. With
    // forward = +Z it gives right = +X.
    const Vec3 right = glm::normalize(glm::cross(Vec3(0.f, 1.f, 0.f), forward));
    const Vec3 up = glm::cross(forward, right);
    // Extent of every vertex across the picture and along the view.
    float x0 = std::numeric_limits<float>::max(), x1 = std::numeric_limits<float>::lowest();
    float y0 = x0, y1 = x1, z0 = x0, z1 = x1;
    for (const IconPart& p : model.parts)
        for (const MeshVertex& v : assets.meshes.Get(p.mesh).vertices) {
            const Vec3 w = Vec3(p.model * glm::vec4(v.position, 1.f));
            const float x = glm::dot(w, right), y = glm::dot(w, up), z = glm::dot(w, back);
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
            z0 = std::min(z0, z), z1 = std::max(z1, z);
        }
    // An empty model gets a cube of side 2, which keeps the projection finite.
    if (model.parts.empty())
        x0 = y0 = z0 = -1.f, x1 = y1 = z1 = 1.f;
    const Vec2 centre{0.5f * (x0 + x1), 0.5f * (y0 + y1)};
    // The larger extent decides, so the picture stays square. With a margin of 0.06, an extent of
    // 2 gives 1 / 0.88, about 1.136.
    const float half = 0.5f * std::max({x1 - x0, y1 - y0, 1e-3f}) / std::max(0.1f, 1.f - 2.f * view.margin);
    const float depth = std::max(z1 - z0, 1e-3f);
    // The eye stands in front of the nearest point; view space looks down -Z (the same
    // mirror the game's cameras apply).
    const Vec3 eye = right * centre.x + up * centre.y + back * (z1 + depth);
    glm::mat4 viewMatrix(1.f);
    viewMatrix[0] = glm::vec4(right.x, up.x, back.x, 0.f);
    viewMatrix[1] = glm::vec4(right.y, up.y, back.y, 0.f);
    viewMatrix[2] = glm::vec4(right.z, up.z, back.z, 0.f);
    viewMatrix[3] = glm::vec4(-glm::dot(right, eye), -glm::dot(up, eye), -glm::dot(back, eye), 1.f);
    out.view = viewMatrix;
    // The vertices lie between depth and 2 * depth from the eye, so the planes leave half a depth
    // spare at both ends. For z from 0 to 2 the eye is at 4, the vertices 2 to 4 away and the
    // planes at 1 and 5.
    out.projection = glm::ortho(-half, half, -half, half, 0.5f * depth, 2.5f * depth);
    out.cameraPosition = eye;
    out.cameraRight = right;
    out.cameraUp = up;

    for (const IconPart& p : model.parts) {
        InstanceData d = p.instance;
        d.model = p.model;
        // The part's origin, not its nearest vertex, gives the distance, which only affects the
        // sort key.
        const Vec3 centreOfPart = Vec3(p.model[3]);
        const float distance = glm::dot(eye - centreOfPart, back);
        out.Add(SortKey::Make(assets.materials.Get(p.material).pass, p.material, p.mesh, distance), d);
    }
}

} // namespace engine::render
