/*
 * Streams a list of 2D quads to GL and draws it with a single shader. Create links the program and
 * records the vertex layout once in a vertex array, SetTexture keeps one GL texture per id, and
 * Draw uploads the vertices, extends the shared index buffer when needed and issues one call per
 * batch. The GL names live in Gpu, whose destructor frees them. A texture has to be set before the
 * Draw that uses it, because a batch whose id is not found samples plain white.
 */
#include "engine/render/gl/Draw2DPass.h"

#include "engine/platform/GlApi.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlShaders.h"

#include <cstddef>
#include <vector>

namespace engine::render::gl {

namespace {

// The revision is that of the last upload; SetTexture compares it to skip pixels GL already has.
struct Texture {
    TextureId id = kNoTexture;
    GLuint name = 0;
    std::uint32_t revision = 0;
};

} // namespace

struct Draw2DPass::Gpu {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
    GLint viewport = -1, texture = -1;
    // Quads the index buffer covers. It only grows, so most frames leave the indices alone.
    std::size_t indexedQuads = 0;
    std::vector<Texture> textures;

    // Names still zero are skipped, so this also works for a pass whose Create stopped at the
    // shader.
    ~Gpu() {
        for (const Texture& t : textures)
            glDeleteTextures(1, &t.name);
        if (white)
            glDeleteTextures(1, &white);
        if (ibo)
            glDeleteBuffers(1, &ibo);
        if (vbo)
            glDeleteBuffers(1, &vbo);
        if (vao)
            glDeleteVertexArrays(1, &vao);
        if (program)
            glDeleteProgram(program);
    }
    // SetTexture never stores kNoTexture, so untextured batches fall through to the white texel
    // like unknown ids do.
    GLuint Find(TextureId id) const {
        for (const Texture& t : textures)
            if (t.id == id)
                return t.name;
        return white;
    }
};

std::unique_ptr<Draw2DPass> Draw2DPass::Create(std::string& error) {
    std::unique_ptr<Draw2DPass> pass(new Draw2DPass());
    pass->m_gpu = std::make_unique<Gpu>();
    Gpu& g = *pass->m_gpu;
    g.program = LinkProgram(shaders::k2DVertex, shaders::k2DFragment, "2D shader", error);
    if (!g.program)
        return nullptr;
    g.viewport = glGetUniformLocation(g.program, "uViewport");
    g.texture = glGetUniformLocation(g.program, "uTexture");

    glGenVertexArrays(1, &g.vao);
    // While bound, the vertex array records each attribute with its source buffer and also the
    // index buffer binding, so Draw gets them all back by binding the array.
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const GLsizei stride = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // Bytes are normalised: 255 reaches the shader as 1.0, 51 as 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex2D, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex2D, shape)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex2D, mode)));
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBindVertexArray(0);

    // Untextured runs sample a white texel.
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // There is only one mip level, and GL's default minifying filter expects a full chain; without
    // this the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return pass;
}

Draw2DPass::~Draw2DPass() = default;

void Draw2DPass::SetTexture(const Texture2D& t) {
    // A pixel array shorter than the size claims would be read past its end by glTexImage2D: 64 x
    // 32 with 4 channels needs 8192 entries.
    if (t.id == kNoTexture || t.width <= 0 || t.height <= 0 || (t.channels != 1 && t.channels != 4) ||
        t.pixels.size() < size_t(t.width) * size_t(t.height) * size_t(t.channels))
        return;
    Gpu& g = *m_gpu;
    Texture* slot = nullptr;
    for (Texture& x : g.textures)
        if (x.id == t.id)
            slot = &x;
    // Pixels changed under the same revision are not uploaded, so whoever edits them must change
    // the revision too.
    if (slot && slot->revision == t.revision)
        return;
    if (!slot) {
        slot = &g.textures.emplace_back();
        slot->id = t.id;
        glGenTextures(1, &slot->name);
    }
    slot->revision = t.revision;
    glBindTexture(GL_TEXTURE_2D, slot->name);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel row 5 wide would be
    // read as 8 bytes and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t.channels == 1)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.width, t.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     t.pixels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Draw2DPass::Draw(const DrawList2D& list) {
    m_drawCalls = 0;
    Gpu& g = *m_gpu;
    const auto vertices = list.vertices();
    if (vertices.empty() || list.viewport().x <= 0.f || list.viewport().y <= 0.f)
        return;
    const std::size_t quads = list.quadCount();
    glBindVertexArray(g.vao);
    if (quads > g.indexedQuads) {
        // Capacity doubles from 256: a first list of 300 quads gives 512, or 3072 indices. All are
        // rewritten, since glBufferData replaces the old storage.
        std::size_t n = g.indexedQuads ? g.indexedQuads : 256;
        while (n < quads)
            n *= 2;
        std::vector<std::uint32_t> indices(n * 6);
        for (std::size_t q = 0; q < n; ++q) {
            // Each quad has four vertices in a row and becomes two triangles: quad 2 gives 8, 9,
            // 10 and 8, 10, 11.
            const std::uint32_t b = std::uint32_t(q * 4);
            const std::uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(quad, quad + 6, indices.begin() + std::ptrdiff_t(q * 6));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        g.indexedQuads = n;
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // Orphan the last frame's storage, then fill: the driver never waits on it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size_bytes()), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size_bytes()), vertices.data());

    glUseProgram(g.program);
    glUniform2f(g.viewport, list.viewport().x, list.viewport().y);
    glUniform1i(g.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Draw2DBatch& b : list.batches()) {
        glBindTexture(GL_TEXTURE_2D, g.Find(b.texture));
        // The last argument is a byte offset into the index buffer: firstQuad 10 starts at 10 * 6
        // * 4 = 240.
        glDrawElements(GL_TRIANGLES, GLsizei(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::size_t(b.firstQuad) * 6 * sizeof(std::uint32_t)));
        ++m_drawCalls;
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

} // namespace engine::render::gl
