#pragma once

#include "engine/render/FrameList.h"
#include "engine/render/RenderBackend.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::render::gl {

// Draws icon frames (BuildIconFrame) into an offscreen framebuffer and reads them back as
// RGBA pictures with a transparent background, so the interface can put them in its sprite
// sheet. Each picture is drawn `supersample` times larger and averaged down: smooth edges
// without relying on multisampling. Make it, and use it, with the GL context current.
class IconRenderer {
public:
    // Null with `error` set when the driver refuses the framebuffer.
    static std::unique_ptr<IconRenderer> Create(int pixels, int supersample, std::string& error);
    ~IconRenderer();
    IconRenderer(const IconRenderer&) = delete;
    IconRenderer& operator=(const IconRenderer&) = delete;

    int pixels() const { return m_pixels; }
    int drawnPixels() const { return m_pixels * m_supersample; }

    // Draws `frame` (whose viewport must be drawnPixels() square) with `backend`, then writes
    // pixels() x pixels() straight-alpha RGBA into `out`, rows from the bottom (v = 0) up.
    // The framebuffer bound before is bound again. False when `out` is too small.
    bool Render(RenderBackend& backend, const FrameList& frame, std::span<std::uint8_t> out);

private:
    IconRenderer() = default;
    int m_pixels = 0;
    int m_supersample = 1;
    unsigned m_framebuffer = 0, m_colour = 0, m_depth = 0;
    std::vector<std::uint8_t> m_drawn;
    std::vector<std::uint8_t> m_filled; // which empty pixels took a colour, and in which pass
};

} // namespace engine::render::gl
