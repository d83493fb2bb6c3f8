/*
 * Renders a frame at a multiple of the icon size into a private framebuffer, reads it back and
 * shrinks it on the CPU to a straight-alpha picture. Create allocates the GL objects and the
 * scratch buffers once, at sizes that stay fixed, and Render reuses them for each icon. After
 * averaging, colour is spread into the empty pixels around the model while their alpha stays 0.
 * Both methods put back the framebuffer binding they found, so they can run between other drawing.
 */
#include "engine/render/gl/IconRenderer.h"

#include "engine/platform/GlApi.h"

#include <algorithm>

namespace engine::render::gl {

std::unique_ptr<IconRenderer> IconRenderer::Create(int pixels, int supersample, std::string& error) {
    std::unique_ptr<IconRenderer> r(new IconRenderer());
    r->m_pixels = std::max(1, pixels);
    r->m_supersample = std::max(1, supersample);
    const int size = r->drawnPixels();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &r->m_framebuffer);
    glGenTextures(1, &r->m_colour);
    glGenRenderbuffers(1, &r->m_depth);
    glBindTexture(GL_TEXTURE_2D, r->m_colour);
    // Only level 0 is allocated, so the default mipmapping filter would leave the texture
    // incomplete; the nearest filters below avoid that.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, r->m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, r->m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r->m_colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, r->m_depth);
    // The status belongs to the bound framebuffer, so it is read before the old one is bound
    // again. Restoring ahead of the test covers the failure path too.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the icon framebuffer is incomplete (status " + std::to_string(status) + ")";
        // Dropping the object here runs the destructor, which frees the three GL objects.
        return nullptr;
    }
    r->m_drawn.resize(size_t(size) * size_t(size) * 4u);
    r->m_filled.assign(size_t(r->m_pixels) * size_t(r->m_pixels), 0);
    return r;
}

IconRenderer::~IconRenderer() {
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colour)
        glDeleteTextures(1, &m_colour);
    if (m_depth)
        glDeleteRenderbuffers(1, &m_depth);
}

bool IconRenderer::Render(RenderBackend& backend, const FrameList& frame, std::span<std::uint8_t> out) {
    const int size = drawnPixels();
    // Checked before any GL state changes, so a refusal leaves everything as it was. A larger
    // `out` is accepted and its tail left untouched.
    if (out.size() < size_t(m_pixels) * size_t(m_pixels) * 4u || frame.viewport.width != size ||
        frame.viewport.height != size)
        return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    backend.Draw(frame);
    // Makes the rows tightly packed, as the size of m_drawn assumes; an alignment of 8 would pad
    // rows of odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, m_drawn.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    // Average each block of samples: colour weighted by coverage (straight alpha, so the
    // transparent clear colour never darkens an edge), alpha the share covered.
    const int s = m_supersample;
    for (int y = 0; y < m_pixels; ++y)
        for (int x = 0; x < m_pixels; ++x) {
            unsigned rgb[3] = {0, 0, 0}, a = 0;
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx) {
                    // With supersample 2 and 32 pixels, the drawn image is 64 wide and output
                    // pixel (1, 0) averages columns 2 and 3 of rows 0 and 1.
                    const std::uint8_t* p =
                        &m_drawn[(size_t(y * s + dy) * size_t(size) + size_t(x * s + dx)) * 4u];
                    for (int c = 0; c < 3; ++c)
                        rgb[c] += unsigned(p[c]) * p[3];
                    a += p[3];
                }
            std::uint8_t* o = &out[(size_t(y) * size_t(m_pixels) + size_t(x)) * 4u];
            for (int c = 0; c < 3; ++c)
                o[c] = a ? std::uint8_t((rgb[c] + a / 2) / a) : 0;
            o[3] = std::uint8_t((a + unsigned(s * s) / 2) / unsigned(s * s));
        }
    // Empty pixels next to the model take its colours, so filtering between them and the
    // edge fades the edge out instead of darkening it.
    const int n = m_pixels;
    // The first pass colours empty pixels touching the model, the second those touching that first
    // ring, so the border grows to two pixels.
    for (int pass = 0; pass < 2; ++pass) {
        const std::uint8_t mark = std::uint8_t(pass + 1);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                std::uint8_t* o = &out[(size_t(y) * size_t(n) + size_t(x)) * 4u];
                if (o[3] != 0 || o[0] || o[1] || o[2])
                    continue;
                unsigned rgb[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= n || ny >= n)
                            continue;
                        const std::uint8_t* q = &out[(size_t(ny) * size_t(n) + size_t(nx)) * 4u];
                        // An empty neighbour counts only in the second pass and only if marked 1.
                        // Pixels coloured during the current pass are thus not sources, and colour
                        // cannot smear along the scan direction.
                        if (q[3] == 0 && (pass == 0 || m_filled[size_t(ny) * size_t(n) + size_t(nx)] != 1))
                            continue;
                        for (int c = 0; c < 3; ++c)
                            rgb[c] += q[c];
                        ++count;
                    }
                if (!count)
                    continue;
                for (int c = 0; c < 3; ++c)
                    o[c] = std::uint8_t(rgb[c] / count);
                m_filled[size_t(y) * size_t(n) + size_t(x)] = mark;
            }
    }
    // Marks left at 1 would make the next icon treat its own empty pixels as colour sources.
    std::fill(m_filled.begin(), m_filled.end(), std::uint8_t(0));
    return true;
}

} // namespace engine::render::gl
