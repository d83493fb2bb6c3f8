/*
 * Draws a whole frame list with GL: sky, meshes, then texts. Create links the four programs, puts
 * every mesh into one static buffer and uploads the font atlas. Draw sorts the items by key,
 * uploads their instance data in that order and turns each run of equal pass, material and mesh
 * into one instanced call. Texts follow in a single call, laid out as glyph quads on the CPU.
 * Create, Draw and the destructor all need the GL context current.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include "engine/platform/GlApi.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/text/Font.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace engine::render::gl {
namespace {

// A linked program with its uniform locations. One struct serves all four shaders: a uniform that
// a shader lacks stays at -1, and Draw tests for that before setting most of them.
struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, time = -1, light = -1, eye = -1, fogColor = -1, fog = -1;
    GLint billboard = -1, right = -1, up = -1, mode = -1;
    GLint top = -1, horizon = -1, viewport = -1, atlas = -1;

    void Locate() {
        viewProjection = glGetUniformLocation(id, "uViewProjection");
        time = glGetUniformLocation(id, "uTime");
        light = glGetUniformLocation(id, "uLightDirection");
        eye = glGetUniformLocation(id, "uEye");
        fogColor = glGetUniformLocation(id, "uFogColor");
        fog = glGetUniformLocation(id, "uFog");
        billboard = glGetUniformLocation(id, "uBillboard");
        right = glGetUniformLocation(id, "uRight");
        up = glGetUniformLocation(id, "uUp");
        mode = glGetUniformLocation(id, "uMode");
        top = glGetUniformLocation(id, "uTop");
        horizon = glGetUniformLocation(id, "uHorizon");
        viewport = glGetUniformLocation(id, "uViewport");
        atlas = glGetUniformLocation(id, "uAtlas");
    }
};

// Positions are in viewport pixels. The colour is repeated in each vertex because texts of
// different colours share one draw call.
struct TextVertex {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
};

} // namespace

// Owns the GL names; `assets` and `font` are only borrowed and must outlive the backend, as Draw
// reads both. The vectors are scratch space kept between frames, so a frame allocates only when it
// outgrows earlier ones.
struct GlRenderBackend::Impl {
    const RenderAssets* assets = nullptr;
    const text::Font* font = nullptr;
    Program lit, unlit, sky, text;
    GLuint meshVao = 0, meshVbo = 0, instanceVbo = 0, emptyVao = 0;
    GLuint textVao = 0, textVbo = 0, atlas = 0;
    // Counted in elements, not bytes: what the two streamed buffers have room for.
    std::size_t instanceCapacity = 0, textCapacity = 0;
    struct Range {
        GLint first = 0;
        GLsizei count = 0;
    };
    // Indexed by MeshId, so the order must stay that of the mesh library's items.
    std::vector<Range> meshRanges;
    std::vector<DrawItem> sorted;
    std::vector<InstanceData> instances;
    std::vector<text::GlyphQuad> glyphs;
    std::vector<TextVertex> textVertices;
    std::vector<std::uint32_t> textOrder;

    ~Impl() {
        for (const Program* p : {&lit, &unlit, &sky, &text})
            if (p->id)
                glDeleteProgram(p->id);
        // GL ignores zero names here, so this also holds when Create gave up before making the
        // buffers.
        const GLuint buffers[] = {meshVbo, instanceVbo, textVbo};
        glDeleteBuffers(3, buffers);
        const GLuint arrays[] = {meshVao, emptyVao, textVao};
        glDeleteVertexArrays(3, arrays);
        if (atlas)
            glDeleteTextures(1, &atlas);
    }

    // Aims the per-instance attributes at instance `first` of the buffer, so that the next draw's
    // instance 0 reads it. The offset goes into the pointers because GLES 3.0 has no draw call
    // with a base instance. meshVao must be bound, since the pointers are stored in whichever
    // vertex array is current.
    void PointInstances(std::size_t first) {
        const GLsizei stride = sizeof(InstanceData);
        const std::size_t base = first * sizeof(InstanceData);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // A matrix attribute takes four slots, one per column: locations 4 to 7 read the first 64
        // bytes of InstanceData, so the matrix has to stay its first member.
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(GLuint(4 + c), 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + sizeof(Vec4) * std::size_t(c)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(InstanceData, color2)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(InstanceData, params)));
    }
};

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
GlRenderBackend::~GlRenderBackend() = default;

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const RenderAssets& assets, const text::Font* font,
                                                         std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->assets = &assets;
    impl->font = font;
    struct {
        Program* program;
        const char* vs;
        const char* fs;
    } programs[] = {{&impl->lit, shaders::kLitVertex, shaders::kLitFragment},
                    {&impl->unlit, shaders::kUnlitVertex, shaders::kUnlitFragment},
                    {&impl->sky, shaders::kSkyVertex, shaders::kSkyFragment},
                    {&impl->text, shaders::kTextVertex, shaders::kTextFragment}};
    for (auto& p : programs) {
        // On failure the programs linked so far are freed with `impl`.
        p.program->id = LinkProgram(p.vs, p.fs, "shader", error);
        if (!p.program->id)
            return nullptr;
        p.program->Locate();
    }

    // Every mesh in one buffer; a mesh is a range of it.
    std::vector<MeshVertex> all;
    for (const Mesh& m : assets.meshes.items()) {
        // The range starts at the vertices gathered so far, so it is taken before the insert:
        // meshes of 36 and 6 vertices get {0, 36} and {36, 6}. An empty mesh keeps its entry with
        // count 0, and the ids after it stay right.
        impl->meshRanges.push_back({GLint(all.size()), GLsizei(m.vertices.size())});
        all.insert(all.end(), m.vertices.begin(), m.vertices.end());
    }
    glGenVertexArrays(1, &impl->meshVao);
    glGenVertexArrays(1, &impl->emptyVao);
    glGenBuffers(1, &impl->meshVbo);
    glGenBuffers(1, &impl->instanceVbo);
    glBindVertexArray(impl->meshVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->meshVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(MeshVertex)), all.data(), GL_STATIC_DRAW);
    const GLsizei vs = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, vs,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, vs,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, sway)));
    glBindBuffer(GL_ARRAY_BUFFER, impl->instanceVbo);
    for (GLuint a = 4; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        // Divisor 1 advances these attributes once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    impl->PointInstances(0);
    glBindVertexArray(0);

    glGenVertexArrays(1, &impl->textVao);
    glGenBuffers(1, &impl->textVbo);
    glBindVertexArray(impl->textVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->textVbo);
    const GLsizei ts = sizeof(TextVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ts,
                          reinterpret_cast<const void*>(offsetof(TextVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ts,
                          reinterpret_cast<const void*>(offsetof(TextVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ts,
                          reinterpret_cast<const void*>(offsetof(TextVertex, color)));
    glBindVertexArray(0);
    // Without a font no atlas is made, and Draw leaves out the texts.
    if (font) {
        glGenTextures(1, &impl->atlas);
        glBindTexture(GL_TEXTURE_2D, impl->atlas);
        // The atlas has one byte per pixel, so its rows need not be multiples of 4 bytes long.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlasWidth(), font->atlasHeight(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, font->atlas().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Room for a full fight up front.
    impl->sorted.reserve(4096);
    impl->instances.reserve(4096);
    impl->glyphs.reserve(512);
    impl->textVertices.reserve(3072);
    impl->textOrder.reserve(128);
    // GL holds an error until it is read, so one check here covers all the setup calls above.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        return nullptr;
    }
    return std::make_unique<GlRenderBackend>(std::move(impl));
}

void GlRenderBackend::Draw(const FrameList& frame) {
    Impl& g = *m_impl;
    const RenderAssets& assets = *g.assets;
    m_drawCalls = 0;

    // The frame is const, so a copy is sorted; `assign` reuses the vector's memory.
    g.sorted.assign(frame.items.begin(), frame.items.end());
    std::sort(g.sorted.begin(), g.sorted.end(), [](const DrawItem& a, const DrawItem& b) {
        // std::sort does not keep the order of equal keys. The instance index settles ties, so
        // overlapping blended items do not swap from frame to frame.
        return a.key != b.key ? a.key < b.key : a.instance < b.instance;
    });
    g.instances.clear();
    // Copying in sorted order puts item i's data at place i, which is what lets a run of items be
    // drawn as one stretch of the buffer.
    for (const DrawItem& item : g.sorted)
        g.instances.push_back(frame.instances[item.instance]);

    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    const std::size_t bytes = g.instances.size() * sizeof(InstanceData);
    if (g.instances.size() > g.instanceCapacity) {
        // At least 1024, otherwise exactly what is needed: 300 instances allocate 1024, a later
        // 1500 allocate 1500. The buffer never shrinks.
        g.instanceCapacity = std::max<std::size_t>(g.instances.size(), 1024);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.instanceCapacity * sizeof(InstanceData)), nullptr,
                     GL_STREAM_DRAW);
    }
    if (bytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), g.instances.data());

    glViewport(0, 0, frame.viewport.width, frame.viewport.height);
    // glClear obeys both the scissor box and the depth mask, so both are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glClearColor(frame.skyHorizon.x, frame.skyHorizon.y, frame.skyHorizon.z, frame.clearAlpha);
    platform::ClearDepth(1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::mat4 viewProjection = frame.projection * frame.view;
    const Program* current = nullptr;
    // Switches program and sends the values that stay the same for the frame. `current` starts
    // null in each Draw, so a program gets fresh values on its first use in a frame; the
    // per-material uniforms are set at the draw itself.
    auto use = [&](const Program& p) {
        if (current == &p)
            return;
        current = &p;
        glUseProgram(p.id);
        if (p.viewProjection >= 0)
            glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        if (p.time >= 0)
            glUniform1f(p.time, frame.time);
        if (p.light >= 0)
            glUniform3fv(p.light, 1, glm::value_ptr(frame.lightDirection));
        if (p.eye >= 0)
            glUniform3fv(p.eye, 1, glm::value_ptr(frame.cameraPosition));
        if (p.fogColor >= 0)
            glUniform3fv(p.fogColor, 1, glm::value_ptr(Vec3(frame.fogColor)));
        if (p.fog >= 0)
            glUniform2f(p.fog, frame.fogStart, frame.fogEnd);
        if (p.right >= 0)
            glUniform3fv(p.right, 1, glm::value_ptr(frame.cameraRight));
        if (p.up >= 0)
            glUniform3fv(p.up, 1, glm::value_ptr(frame.cameraUp));
        if (p.top >= 0)
            glUniform4fv(p.top, 1, glm::value_ptr(frame.skyTop));
        if (p.horizon >= 0)
            glUniform4fv(p.horizon, 1, glm::value_ptr(frame.skyHorizon));
    };

    glBindVertexArray(g.meshVao);
    std::size_t i = 0;
    while (i < g.sorted.size()) {
        const std::uint64_t key = g.sorted[i].key;
        const MaterialId matId = SortKey::MaterialOf(key);
        const MeshId meshId = SortKey::MeshOf(key);
        const Pass pass = SortKey::PassOf(key);
        // Extends the run to the first item that differs in material, mesh or pass. Other bits of
        // the key may differ within a run: they affect the order but do not split the call. With i
        // = 4 and j = 7, three instances are drawn, starting at 4.
        std::size_t j = i + 1;
        while (j < g.sorted.size() && SortKey::MaterialOf(g.sorted[j].key) == matId &&
               SortKey::MeshOf(g.sorted[j].key) == meshId && SortKey::PassOf(g.sorted[j].key) == pass)
            ++j;
        const Material& mat = assets.materials.Get(matId);
        const auto count = GLsizei(j - i);

        // Only opaque items write depth. Shadows and blended items are tested against it but must
        // not hide what is drawn after them.
        glDepthMask(pass == Pass::Opaque ? GL_TRUE : GL_FALSE);
        // The background neither tests nor writes depth, so everything later can cover it.
        if (pass == Pass::Background)
            glDisable(GL_DEPTH_TEST);
        else
            glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Blending follows the material, not the pass. Both blended modes use ZERO, ONE for alpha,
        // which keeps the target's alpha as the clear or an opaque item left it.
        if (mat.blend == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            if (mat.blend == BlendMode::Additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        if (pass == Pass::Shadow) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pulls shadows slightly towards the viewer in depth, so that one lying flat on the
            // ground does not flicker against it.
            glPolygonOffset(-1.f, -1.f);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        if (mat.shader == ShaderKind::Sky) {
            use(g.sky);
            // The sky's three vertices read no attributes, but a core profile still wants a vertex
            // array bound. meshVao is bound again afterwards because PointInstances writes into
            // the current one.
            glBindVertexArray(g.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++m_drawCalls;
            glBindVertexArray(g.meshVao);
        } else if (meshId < g.meshRanges.size() && g.meshRanges[meshId].count > 0) {
            // The range check before this skips unknown and empty meshes. Any shader kind other
            // than Sky and Lit draws with the unlit program.
            const Program& p = mat.shader == ShaderKind::Lit ? g.lit : g.unlit;
            use(p);
            // Set for every run, not in `use`: two materials can share a program and still differ
            // in these.
            if (p.billboard >= 0)
                glUniform1i(p.billboard, mat.billboard ? 1 : 0);
            if (p.mode >= 0)
                glUniform1i(p.mode, int(mat.mode));
            g.PointInstances(i);
            glDrawArraysInstanced(GL_TRIANGLES, g.meshRanges[meshId].first, g.meshRanges[meshId].count,
                                  count);
            ++m_drawCalls;
        }
        i = j;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Texts over the scene, far ones first.
    if (g.font && !frame.texts.empty()) {
        // Indices are sorted instead of the items, which hold strings. Larger depth comes first,
        // so nearer texts are drawn over farther ones, and equal depths keep their order in the
        // frame.
        g.textOrder.clear();
        for (std::uint32_t t = 0; t < frame.texts.size(); ++t)
            g.textOrder.push_back(t);
        std::sort(g.textOrder.begin(), g.textOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
            return frame.texts[a].depth != frame.texts[b].depth ? frame.texts[a].depth > frame.texts[b].depth
                                                                : a < b;
        });
        g.textVertices.clear();
        for (std::uint32_t t : g.textOrder) {
            const TextItem& item = frame.texts[t];
            // Text less than a pixel high would not be readable, so its layout is skipped.
            if (item.pixelSize < 1.f)
                continue;
            // The anchor is the middle of the baseline while the line is laid out from its left
            // end: anchor x 100 and width 40 start at 80.
            const float width = g.font->MeasureWidth(item.text, item.pixelSize);
            g.glyphs.clear();
            g.font->LayoutLine(item.text, item.pixelSize, {item.anchor.x - 0.5f * width, item.anchor.y},
                               g.glyphs);
            for (const text::GlyphQuad& q : g.glyphs) {
                const TextVertex a{{q.x0, q.y0}, {q.u0, q.v0}, item.color};
                const TextVertex b{{q.x1, q.y0}, {q.u1, q.v0}, item.color};
                const TextVertex c{{q.x1, q.y1}, {q.u1, q.v1}, item.color};
                const TextVertex d{{q.x0, q.y1}, {q.u0, q.v1}, item.color};
                // Two triangles per glyph without an index buffer, so each glyph adds six
                // vertices.
                for (const TextVertex& v : {a, b, c, a, c, d})
                    g.textVertices.push_back(v);
            }
        }
        if (!g.textVertices.empty()) {
            // Texts ignore depth, so the scene never hides them.
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glUseProgram(g.text.id);
            glUniform2f(g.text.viewport, float(frame.viewport.width), float(frame.viewport.height));
            glUniform1i(g.text.atlas, 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, g.atlas);
            glBindVertexArray(g.textVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.textVbo);
            if (g.textVertices.size() > g.textCapacity) {
                // At least 3072 vertices, which is room for 512 glyphs; the buffer is allocated
                // again only when a frame needs more.
                g.textCapacity = std::max<std::size_t>(g.textVertices.size(), 3072);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.textCapacity * sizeof(TextVertex)), nullptr,
                             GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(g.textVertices.size() * sizeof(TextVertex)),
                            g.textVertices.data());
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(g.textVertices.size()));
            ++m_drawCalls;
        }
    }
    // Leaves depth writes on and blending and depth test off, whatever the last run used.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

} // namespace engine::render::gl
