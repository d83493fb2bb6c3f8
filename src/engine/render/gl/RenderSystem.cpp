/*
 * Turns a scene and a camera into a drawn frame: the stage fills the reused frame list, floating
 * texts are measured and placed, and the back end draws the result. The window overload wraps this
 * with the shared screen size before and the overlays after. Two helpers encode RGBA rows as PNG,
 * to memory or to a file.
 */
#include "engine/render/gl/RenderSystem.h"

#include "engine/platform/GlApi.h"
#include "engine/platform/Window.h"
#include "engine/render/TextPlacement.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/text/Font.h"

#include <algorithm>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cerrno>
#include <cstring>

namespace engine::render {

// The stage is built from m_assets because the parameter has already been moved from. This relies
// on m_assets being declared before m_stage, which also makes the stage go first on destruction.
RenderSystem::RenderSystem(std::unique_ptr<RenderAssets> assets, std::unique_ptr<RenderBackend> backend)
    : m_assets(std::move(assets)), m_backend(std::move(backend)), m_stage(*m_assets) {
    m_frame.items.reserve(4096);
    m_frame.instances.reserve(4096);
    m_frame.texts.reserve(128);
}

RenderSystem::~RenderSystem() = default;

namespace {
// Floating texts keep this share of the screen's shorter side from its edges.
constexpr float kTextMargin = 0.01f;
} // namespace

std::unique_ptr<RenderSystem> RenderSystem::CreateGl(std::unique_ptr<RenderAssets> assets,
                                                     const text::Font* font, std::string& error) {
    auto backend = gl::GlRenderBackend::Create(*assets, font, error);
    if (!backend)
        return nullptr;
    // Moving the pointer does not move the assets themselves, so references taken to them by the
    // back end stay valid.
    auto system = std::make_unique<RenderSystem>(std::move(assets), std::move(backend));
    system->m_font = font;
    return system;
}

void RenderSystem::Render(const Scene& scene, const Camera& camera, PixelSize viewport) {
    m_stage.Build(scene, camera, viewport, m_frame);
    if (m_font && !m_frame.texts.empty()) {
        for (TextItem& t : m_frame.texts)
            t.width = m_font->MeasureWidth(t.text, t.pixelSize);
        // Placement needs the widths set just above. At 1280 by 720 the margin is 7.2 pixels.
        PlaceTexts(m_frame.texts, viewport, kTextMargin * float(std::min(viewport.width, viewport.height)));
    }
    m_backend->Draw(m_frame);
}

void RenderSystem::Render(const Scene& scene, const Camera& camera, Window& window) {
    const PixelSize size = window.drawableSize();
    Camera::SetScreenSize(size);
    Render(scene, camera, size);
    if (!m_overlays.empty()) {
        // Set once for all overlays and not restored afterwards, so a change made by one overlay
        // reaches the next.
        glViewport(0, 0, size.width, size.height);
        glDisable(GL_DEPTH_TEST);
        for (RenderOverlay* o : m_overlays)
            o->DrawOverlay(size);
    }
}

void RenderSystem::RemoveOverlay(RenderOverlay& overlay) {
    // Removes every entry for this overlay, and does nothing if it was not added. Calling it from
    // within DrawOverlay would invalidate the loop in Render.
    std::erase(m_overlays, &overlay);
}

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, int width, int height) {
    std::vector<std::uint8_t> png;
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4u)
        return png;
    int size = 0;
    unsigned char* bytes = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
    if (bytes && size > 0)
        png.assign(bytes, bytes + size);
    // The encoder allocates the buffer with its own allocator, so it is released with the matching
    // macro after the copy.
    STBIW_FREE(bytes);
    return png;
}

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4u) {
        error = "no picture to write";
        return false;
    }
    // Cleared so that an old errno is not reported as the cause; if it is still 0 after a failure,
    // the encoder is named instead.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = path + ": cannot write (" + (errno ? std::strerror(errno) : "PNG encoder failed") + ")";
        return false;
    }
    return true;
}

} // namespace engine::render
