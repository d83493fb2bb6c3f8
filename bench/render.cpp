// Frame time of the heaviest fight drawn offscreen at 540x960 on this machine's GL (llvmpipe
// here: its rasterisation is part of the time, glFinish waits for it): the stage with the
// most units against a full 24-slot army, every effect on (muzzle flashes, dust, sparks,
// explosions, coin texts, the win's confetti). A first fight warms every pool and buffer;
// a second one is measured frame by frame.
//
// Reports the median and 95th percentile of the render's wall time per frame (frame list +
// GL + rasterisation) and of the whole frame (game step + render), draw calls per frame,
// heap allocations per rendered frame at malloc level (all of them, and then, over 150
// frames of a third fight, split by call stack into the GL driver's own and ours), and peak
// resident memory. Targets: <= 60 draw calls, median render <= 8 ms, none of our code's
// allocations in a warm frame, < 150 MiB.
// Exits 1 when a target is missed.
#include "FightScene.h"
#include "app/data/ModelsData.h"
#include "app/scene/BuildRender.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/RenderSystem.h"
#include "engine/text/Font.h"
#include "support/AllocationReport.h"
#include "support/Check.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <epoxy/gl.h>
#include <exception>
#include <execinfo.h>
#include <link.h>
#include <optional>
#include <sys/resource.h>

namespace {

// Where the GL driver's code lies in memory: an allocation with a return address in there is
// the driver's (llvmpipe bins every frame's triangles into freshly allocated scene memory).
struct CodeRange {
    std::uintptr_t begin = 0, end = 0;
};
std::vector<CodeRange> g_driver;
long g_ours = 0, g_driverAllocs = 0;

int FindDriver(dl_phdr_info* info, size_t, void*) {
    const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
    if (name.find("_dri.so") == std::string_view::npos && name.find("libgallium") == std::string_view::npos &&
        name.find("libLLVM") == std::string_view::npos)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            const std::uintptr_t b = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            g_driver.push_back({b, b + info->dlpi_phdr[i].p_memsz});
        }
    return 0;
}

void Attribute(std::size_t) {
    void* frames[24];
    const int n = ::backtrace(frames, 24);
    for (int i = 0; i < n; ++i)
        for (const CodeRange& r : g_driver)
            if (std::uintptr_t(frames[i]) >= r.begin && std::uintptr_t(frames[i]) < r.end) {
                ++g_driverAllocs;
                return;
            }
    ++g_ours;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void BM_RenderFullFight(benchmark::State& state) {
    std::optional<benchfight::FightScene> staged;
    try {
        staged.emplace(0, GameSessionOptions::Display::Offscreen);
    } catch (const std::exception& e) {
        bench::Fail(state, e.what());
        return;
    }
    benchfight::FightScene& fight = *staged;
    engine::Window* window = fight.session->window();
    engine::render::RenderSystem* renderer = fight.session->renderer();
    engine::Scene& scene = *fight.world.scene;
    engine::Camera* camera = engine::Camera::main(scene);
    camera->UseScreenSize();
    auto frame = [&] {
        scene.Frame(benchfight::FightScene::kFrame);
        renderer->Render(scene, *camera, *window);
        glFinish();
    };
    // Warm-up: a whole fight and its win (confetti) drawn frame by frame.
    fight.StartFight();
    for (int n = 0; fight.fighting() && n < 30 * 600; ++n)
        frame();
    for (int n = 0; n < 90; ++n)
        frame();

    using Clock = std::chrono::steady_clock;
    // Process CPU time (every thread, llvmpipe's rasteriser threads too): unlike wall time it
    // does not grow when other programs share the machine.
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    };
    std::vector<double> renderMs, frameMs, drawCalls, renderCpuMs;
    renderCpuMs.reserve(30 * 600);
    renderMs.reserve(30 * 600);
    frameMs.reserve(30 * 600);
    drawCalls.reserve(30 * 600);
    // Allocations in our frame code (the render call) and in the driver's (glFinish).
    bench::AllocationTally inRender, inFinish, inFrame;
    std::size_t mostInstances = 0, mostTexts = 0;
    for (auto _ : state) {
        fight.Reset();
        fight.StartFight();
        for (int n = 0; n < 30 * 600; ++n) {
            const bool fighting = fight.fighting();
            const auto t0 = Clock::now();
            scene.Frame(benchfight::FightScene::kFrame);
            const auto t1 = Clock::now();
            const double c0 = cpuMs();
            inFrame.Count([&] {
                inRender.Count([&] { renderer->Render(scene, *camera, *window); });
                inFinish.Count([] { glFinish(); });
            });
            const auto t2 = Clock::now();
            renderCpuMs.push_back(cpuMs() - c0);
            renderMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            drawCalls.push_back(double(renderer->backend().drawCalls()));
            mostInstances = std::max(mostInstances, renderer->frame().instances.size());
            mostTexts = std::max(mostTexts, renderer->frame().texts.size());
            // The fight and a second of its end (explosions, confetti).
            if (!fighting && n > 30)
                break;
        }
    }
    // Whose allocations were they? A third fight, 150 frames with every allocation's stack
    // looked at (slow, so not timed).
    {
        g_driver.reserve(64);
        dl_iterate_phdr(FindDriver, nullptr);
        fight.Reset();
        fight.StartFight();
        for (int n = 0; n < 150; ++n) {
            scene.Frame(benchfight::FightScene::kFrame);
            const bench::ObservedAllocations attributed(Attribute);
            renderer->Render(scene, *camera, *window);
            glFinish();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double rssMiB = double(usage.ru_maxrss) / 1024.0;
    const double medianRender = Percentile(renderMs, 0.5);
    const double maxDraws = *std::max_element(drawCalls.begin(), drawCalls.end());
    state.counters["frames"] = double(renderMs.size());
    state.counters["units"] = double(fight.units());
    state.counters["render_ms_median"] = medianRender;
    state.counters["render_ms_p95"] = Percentile(renderMs, 0.95);
    state.counters["render_cpu_ms_median"] = Percentile(renderCpuMs, 0.5);
    state.counters["render_cpu_ms_p95"] = Percentile(renderCpuMs, 0.95);
    state.counters["frame_ms_median"] = Percentile(frameMs, 0.5);
    state.counters["frame_ms_p95"] = Percentile(frameMs, 0.95);
    state.counters["draw_calls_median"] = Percentile(drawCalls, 0.5);
    state.counters["draw_calls_max"] = maxDraws;
    state.counters["instances_max"] = double(mostInstances);
    state.counters["texts_max"] = double(mostTexts);
    state.counters["allocs_per_frame_in_render"] = inRender.perSample();
    state.counters["allocs_per_frame_in_finish"] = inFinish.perSample();
    state.counters["allocs_ours_150_frames"] = double(g_ours);
    state.counters["allocs_driver_150_frames"] = double(g_driverAllocs);
    state.counters["frames_that_allocated"] = double(inFrame.samplesThatAllocated);
    state.counters["peak_rss_MiB"] = rssMiB;
    std::fprintf(stderr, "renderer: %s\n", std::string(window->glRenderer()).c_str());
    if (maxDraws > 60 || medianRender > 8.0 || g_ours != 0 || rssMiB >= 150.0) {
        if (inRender.allocations != 0)
            inRender.Print("render calls", "frames");
        bench::Fail(state,
                    "a target was missed (draw calls <= 60, median <= 8 ms, no allocations in our frame "
                    "code, < 150 MiB)");
    }
}
BENCHMARK(BM_RenderFullFight)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

SLOTFRONT_BENCHMARK_MAIN()
