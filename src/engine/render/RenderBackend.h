#pragma once

#include "engine/render/FrameList.h"

namespace engine::render {

// Draws a frame list: the GL back end with a window, the recorder in tests.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const FrameList& frame) = 0;
    // Draw calls the last frame took (0 for back ends that issue none).
    virtual int drawCalls() const { return 0; }
};

// Keeps a copy of the last frame (its buffers are reused, so recording allocates nothing
// once the largest frame has been seen). Tests ask it what would have been drawn.
class RecordingRenderBackend final : public RenderBackend {
public:
    void Draw(const FrameList& frame) override {
        ++m_frames;
        m_last.viewport = frame.viewport;
        m_last.view = frame.view;
        m_last.projection = frame.projection;
        m_last.cameraPosition = frame.cameraPosition;
        m_last.time = frame.time;
        m_last.items.assign(frame.items.begin(), frame.items.end());
        m_last.instances.assign(frame.instances.begin(), frame.instances.end());
        m_last.texts.assign(frame.texts.begin(), frame.texts.end());
    }
    const FrameList& last() const { return m_last; }
    int frames() const { return m_frames; }

private:
    FrameList m_last;
    int m_frames = 0;
};

// Something drawn over the 3D scene in screen space, after it (the interface, developer
// overlays). Called once per rendered frame with the GL context current, depth testing off
// and the viewport covering the drawable; it sets any other state it needs itself.
class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    virtual void DrawOverlay(PixelSize viewport) = 0;
};

} // namespace engine::render
