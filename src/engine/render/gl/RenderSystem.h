#pragma once

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderStage.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Window;
namespace text {
class Font;
}
} // namespace engine

namespace engine::render {

// The renderer the window loop calls once per frame:
//
//     auto renderer = RenderSystem::CreateGl(std::move(assets), font, error); // context current
//     renderer->AddOverlay(uiPass);                 // drawn after the 3D scene, in order added
//     ... every frame:  renderer->Render(scene, *Camera::main(scene), window);  window.Swap();
//
// Render builds the frame list from the scene (RenderStage), draws it through the back end,
// then the overlays. It sets the cameras' shared screen size to the window's drawable size
// first, so touch rays and WorldToScreenPoint agree with the picture. It never swaps: the
// caller decides when the frame is shown (and the screenshot reads it before).
class RenderSystem {
public:
    RenderSystem(std::unique_ptr<RenderAssets> assets, std::unique_ptr<RenderBackend> backend);
    ~RenderSystem();

    // With the window's GL context current. `font` (may be null: no floating texts) must
    // outlive the renderer. Null with `error` set when the GL refuses the shaders.
    static std::unique_ptr<RenderSystem> CreateGl(std::unique_ptr<RenderAssets> assets,
                                                  const text::Font* font, std::string& error);

    void Render(const Scene& scene, const Camera& camera, Window& window);
    // Without a window (the recording back end): the frame for a viewport of this size.
    void Render(const Scene& scene, const Camera& camera, PixelSize viewport);

    // Overlays are not owned; remove one before it goes.
    void AddOverlay(RenderOverlay& overlay) { m_overlays.push_back(&overlay); }
    void RemoveOverlay(RenderOverlay& overlay);

    const FrameList& frame() const { return m_frame; }
    const RenderAssets& assets() const { return *m_assets; }
    RenderBackend& backend() const { return *m_backend; }
    const RenderStage& stage() const { return m_stage; }

private:
    std::unique_ptr<RenderAssets> m_assets;
    std::unique_ptr<RenderBackend> m_backend;
    RenderStage m_stage;
    FrameList m_frame;
    std::vector<RenderOverlay*> m_overlays;
    // Measures the floating texts for their placement; none: they stay where projected.
    const text::Font* m_font = nullptr;
};

// RGBA rows (top row first) as the bytes of a PNG file; empty when there is no picture.
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, int width, int height);

// Writes RGBA rows (top row first) as a PNG; false with `error` set when the file cannot be
// written.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error);

} // namespace engine::render
