// The GUI: 1 000 widgets (coloured rectangles of 20 x 8 pixels) in 131 nested boxes, laid out as a
// grid of 40 x 25 in an 800 x 200 offscreen window (run it with ZU_DISPLAY=offscreen).
//
// - BM_LayoutAfterResize: the window (and with it the root) resized, alternately to 800 x 200 and
//   1000 x 300, and the tree laid out again as far as the new size reaches.
// - BM_FullRelayout: every widget's minimum size changes (as a new font would make it), alternately
//   to 20 x 8 and 21 x 9: every box lays out again and every widget moves.
// - BM_GuiFrame: one frame: the mouse reported where it already is (the GUI picks under it again),
//   then the GUI renderer's traverse and draw, between the context's begin and end of the frame.
// - BM_ImGuiFrame, the peer: Dear ImGui drawing 1 000 buttons of 20 x 8 (no labels, so that it too
//   draws rectangles) in the same grid, with its OpenGL 2 backend, in the same context: the mouse
//   position given, a new frame, the buttons, render, and the backend's draw.
//
// Prints microseconds per run, the GUI frame's CPU time against ImGui's (the goal is at most 1.0)
// and the objects our frame takes from the memory pools (the goal is none).
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/core/zuCore.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuVisualContext.h"
#include "foundation/sg/zuGeometry.h"
#include "panelkit/layout/zuBoxAspect.h"
#include "panelkit/layout/zuBoxComponent.h"
#include "panelkit/layout/zuBoxController.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/system/zuGuiSystem.h"

#include "bench/zuBenchRatioReporter.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <backends/imgui_impl_opengl2.h>
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Tovi::Gui;

// A widget's look reduced to its background: a rectangle of its size in one colour, and a fixed
// minimum size it takes as its size.
#define ZU_FIELDS_zuBenchRectAspect(F)

class zuBenchRectAspect : public zuGuiComponentAspect {
    ZU_DECLARE_CLASS(zuBenchRectAspect, zuGuiComponentAspect)
public:
    void initialize() override {
        _vertices = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
        zuVertexArray2Helper::configure(
            _vertices, zuVertexFormat(zuVertexFormat::kPositions | zuVertexFormat::kColors), 6);
        zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>(zuGetMemoryPool("Geometry"));
        attr->setVertexArray(_vertices);
        attr->setPrimitives(ZU_PRIMITIVE_TRIANGLES, 2);
        _geometry = zuCreate<zuGeometry>(zuGetMemoryPool("Node"));
        _geometry->appendAttr(attr);
        _node->appendChild(_geometry);
        model()->setSize(_minSize);
        shape();
    }
    void uninitialize() override {
        if (_node) _node->removeChild(_geometry.get());
        _geometry = nullptr;
        _vertices = nullptr;
    }
    void modelChanged(const zuNotifyEvent& e) override {
        if (e.field == zuGuiComponentModel::k_size) shape();
    }
    void setMinimum(const zuVec3f& min) {
        _minSize = min;
        if (!_model) return;
        if (model()->getSize() == min)
            model()->notifyFieldChanged(zuGuiComponentModel::k_size);
        else
            model()->setSize(min);
    }
    zuVec4f color = zuVec4f(0.3f, 0.5f, 0.8f, 1);

private:
    zuGuiComponentModel* model() const { return static_cast<zuGuiComponentModel*>(_model); }
    void shape() {
        const zuVec3f s = model()->getSize();
        const zuVec3f corners[6] = {{0, 0, 0}, {s.x, s.y, 0}, {s.x, 0, 0},
                                    {0, 0, 0}, {0, s.y, 0},   {s.x, s.y, 0}};
        zuVertexArray2Helper h(_vertices);
        for (uint32_t i = 0; i < 6; ++i) {
            h.setPosition(i, corners[i]);
            h.setColor(i, color);
        }
    }
    zuSmartPointer<zuGeometry> _geometry;
    zuSmartPointer<zuVertexArray2> _vertices;
};
ZU_IMPLEMENT_CLASS(zuBenchRectAspect)

namespace {

constexpr int kColumns = 40, kRows = 25, kWidth = 800, kHeight = 200;
constexpr float kButtonWidth = 20, kButtonHeight = 8;

int64_t poolAllocations() {
    int64_t n = 0;
    for (uint32_t i = 0; i < zuMemoryPool::kMaxPools; ++i)
        if (zuMemoryPool* p = zuMemoryPool::fromIndex(i)) n += p->getTotalCount();
    return n;
}

zuSmartPointer<zuBoxComponent> box(zuBoxAspect::ORIENTATION orientation) {
    zuSmartPointer<zuBoxComponent> b = zuCreate<zuBoxComponent>();
    b->setModel(zuCreate<zuBoxModel>());
    b->zuGuiComponent::setController(zuCreate<zuBoxController>());
    zuSmartPointer<zuBoxAspect> aspect = zuCreate<zuBoxAspect>();
    aspect->setOrientation(orientation);
    b->setAspect(aspect);
    b->link();
    return b;
}

struct Bench {
    zuSmartPointer<zuVisualContext> context;
    zuSmartPointer<zuGuiSystem> gui;
    zuSmartPointer<zuBoxComponent> root;
    std::vector<zuBenchRectAspect*> widgets;
    int boxes = 0;

    Bench() {
        zuCore_arkRegister();
        zuGfx_arkRegister();
        Tovi::panelkit_arkRegister();
        zuBenchRectAspect::arkRegister();
        context = zuCreate<zuVisualContext>();
        context->initialize(zuVisualContextParameters());
        context->createRenderDestination(zuRenderDestinationFormat());
        if (!context->openOffscreen(kWidth, kHeight)) {
            std::fprintf(stderr, "no offscreen OpenGL device here\n");
            std::exit(1);
        }
        // Five bands of five rows, each row of four groups of ten widgets.
        root = box(zuBoxAspect::VERTICAL);
        ++boxes;
        for (int band = 0; band < 5; ++band) {
            zuSmartPointer<zuBoxComponent> b = box(zuBoxAspect::VERTICAL);
            ++boxes;
            for (int row = 0; row < 5; ++row) {
                zuSmartPointer<zuBoxComponent> r = box(zuBoxAspect::HORIZONTAL);
                ++boxes;
                for (int group = 0; group < 4; ++group) {
                    zuSmartPointer<zuBoxComponent> g = box(zuBoxAspect::HORIZONTAL);
                    ++boxes;
                    for (int i = 0; i < 10; ++i) {
                        zuSmartPointer<zuGuiComponent> w = zuCreate<zuGuiComponent>();
                        w->setModel(zuCreate<zuGuiComponentModel>());
                        w->setController(zuCreate<zuGuiComponentController>());
                        zuSmartPointer<zuBenchRectAspect> look = zuCreate<zuBenchRectAspect>();
                        look->setMinimum(zuVec3f(kButtonWidth, kButtonHeight, 0));
                        w->setAspect(look);
                        w->link();
                        widgets.push_back(look);
                        g->appendChild(w);
                    }
                    r->appendChild(g);
                }
                b->appendChild(r);
            }
            root->appendChild(b);
        }
        gui = zuCreate<zuGuiSystem>();
        gui->windowResizeEvent(kWidth, kHeight);
        gui->setRootComponent(root);
        root->setSize(zuVec3f(kWidth, kHeight, 0));
        gui->getRenderer()->setVisualContext(context);
    }
    ~Bench() { gui->getRenderer()->setVisualContext(nullptr); }

    void guiFrame(float mouseX, float mouseY) {
        context->beginScene();
        context->clear(zuVisualContext::COLOR_BUFFER | zuVisualContext::DEPTH_BUFFER);
        gui->mouseMotionEvent(mouseX, mouseY);
        gui->getRenderer()->traverse();
        gui->getRenderer()->draw();
        context->endScene();
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

void BM_LayoutAfterResize(benchmark::State& state) {
    Bench& b = bench();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        const int w = wide ? 1000 : kWidth, h = wide ? 300 : kHeight;
        b.gui->windowResizeEvent(w, h);
        b.root->setSize(zuVec3f(float(w), float(h), 0));
    }
    b.gui->windowResizeEvent(kWidth, kHeight);
    b.root->setSize(zuVec3f(kWidth, kHeight, 0));
}
BENCHMARK(BM_LayoutAfterResize)->Unit(benchmark::kMicrosecond);

void BM_FullRelayout(benchmark::State& state) {
    Bench& b = bench();
    bool larger = false;
    for (auto _ : state) {
        larger = !larger;
        const zuVec3f min = larger ? zuVec3f(21, 9, 0) : zuVec3f(kButtonWidth, kButtonHeight, 0);
        for (zuBenchRectAspect* w : b.widgets) w->setMinimum(min);
    }
    for (zuBenchRectAspect* w : b.widgets) w->setMinimum(zuVec3f(kButtonWidth, kButtonHeight, 0));
}
BENCHMARK(BM_FullRelayout)->Unit(benchmark::kMicrosecond);

int64_t frameAllocations = -1;

void BM_GuiFrame(benchmark::State& state) {
    Bench& b = bench();
    // The mouse over the widget at (100, 50).
    const float x = 2 * 105.0f / kWidth - 1, y = 1 - 2 * 52.0f / kHeight;
    for (int i = 0; i < 10; ++i) b.guiFrame(x, y);
    const int64_t before = poolAllocations();
    for (auto _ : state) b.guiFrame(x, y);
    frameAllocations = poolAllocations() - before;
    state.counters["draw_calls"] = double(b.gui->getRenderer()->getDrawWalk().getState().getDrawCalls());
    if (!b.gui->getModel()->getComponentUnderMouse()) state.SkipWithError("the mouse is over no widget");
}
BENCHMARK(BM_GuiFrame)->Unit(benchmark::kMicrosecond);

// The two halves of the frame: the pick alone, and the drawing alone (with the frame's begin and end).
void BM_GuiPickOnly(benchmark::State& state) {
    Bench& b = bench();
    const float x = 2 * 105.0f / kWidth - 1, y = 1 - 2 * 52.0f / kHeight;
    for (auto _ : state) b.gui->mouseMotionEvent(x, y);
}
BENCHMARK(BM_GuiPickOnly)->Unit(benchmark::kMicrosecond);

void BM_GuiDrawOnly(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        b.context->beginScene();
        b.context->clear(zuVisualContext::COLOR_BUFFER | zuVisualContext::DEPTH_BUFFER);
        b.gui->getRenderer()->traverse();
        b.gui->getRenderer()->draw();
        b.context->endScene();
    }
}
BENCHMARK(BM_GuiDrawOnly)->Unit(benchmark::kMicrosecond);

// What one draw per widget costs here at the least: a plain GL loop drawing the same 1 000
// rectangles from 1 000 buffers of their own, each under its own model-view matrix, between the
// same begin and end of the frame.
void BM_PlainGlDraws(benchmark::State& state) {
    Bench& b = bench();
    struct Vertex {
        float x, y, z;
        uint32_t color;
    };
    std::vector<GLuint> buffers(b.widgets.size());
    glGenBuffers(GLsizei(buffers.size()), buffers.data());
    std::vector<zuMatrix44f> places;
    for (size_t i = 0; i < b.widgets.size(); ++i) {
        const float w = kButtonWidth, h = kButtonHeight;
        const uint32_t c = 0xffcc804d;
        const Vertex v[6] = {{0, 0, 0, c}, {w, h, 0, c}, {w, 0, 0, c},
                             {0, 0, 0, c}, {0, h, 0, c}, {w, h, 0, c}};
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STATIC_DRAW);
        zuMatrix44f m;
        m.makeTranslation(zuVec3f(float(i % kColumns) * w + 0.375f, float(i / kColumns) * h + 0.375f, -0.5f));
        places.push_back(m);
    }
    zuMatrix44f projection;
    projection.makeOrthographicProjection(0, kWidth, kHeight, 0, -2, 2);
    for (auto _ : state) {
        b.context->beginScene();
        b.context->clear(zuVisualContext::COLOR_BUFFER | zuVisualContext::DEPTH_BUFFER);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.data());
        glMatrixMode(GL_MODELVIEW);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        for (size_t i = 0; i < buffers.size(); ++i) {
            glLoadMatrixf(places[i].data());
            glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
            glVertexPointer(3, GL_FLOAT, sizeof(Vertex), nullptr);
            glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<void*>(12));
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        b.context->endScene();
    }
    glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
}
BENCHMARK(BM_PlainGlDraws)->Unit(benchmark::kMicrosecond);

void BM_ImGuiFrame(benchmark::State& state) {
    Bench& b = bench();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.ItemSpacing = ImVec2(0, 0);
    style.WindowPadding = ImVec2(0, 0);
    style.WindowBorderSize = 0;
    style.FrameBorderSize = 0;
    ImGui_ImplOpenGL2_Init();
    auto frame = [&] {
        b.context->beginScene();
        b.context->clear(zuVisualContext::COLOR_BUFFER | zuVisualContext::DEPTH_BUFFER);
        io.DeltaTime = 1.0f / 60;
        io.MousePos = ImVec2(105, 52);
        ImGui_ImplOpenGL2_NewFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("bench", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground);
        for (int i = 0; i < kColumns * kRows; ++i) {
            ImGui::PushID(i);
            if (i % kColumns) ImGui::SameLine();
            if (ImGui::Button("##w", ImVec2(kButtonWidth, kButtonHeight))) benchmark::DoNotOptimize(i);
            ImGui::PopID();
        }
        ImGui::End();
        ImGui::Render();
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
        b.context->endScene();
    };
    for (int i = 0; i < 10; ++i) frame();
    for (auto _ : state) frame();
    state.counters["draw_calls"] = double(ImGui::GetDrawData()->CmdListsCount);
    ImGui_ImplOpenGL2_Shutdown();
    ImGui::DestroyContext();
}
BENCHMARK(BM_ImGuiFrame)->Unit(benchmark::kMicrosecond);

// Keeps CPU times too: the goal is about the time the frame costs the program's thread.
class Reporter : public zuBenchRatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                cpu[r.run_name.str()] = r.GetAdjustedCPUTime();
        zuBenchRatioReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    auto& c = reporter.cpu;
    std::printf("GUI of %zu widgets in %d boxes\n", bench().widgets.size(), bench().boxes);
    for (const char* name : {"BM_LayoutAfterResize", "BM_FullRelayout"})
        if (t.count(name)) std::printf("%s: %.1f us\n", name, t[name]);
    if (c.count("BM_GuiFrame") && c.count("BM_ImGuiFrame")) {
        std::printf("frame: ours %.1f us CPU (%.1f us real), Dear ImGui %.1f us CPU (%.1f us real)\n",
                    c["BM_GuiFrame"], t["BM_GuiFrame"], c["BM_ImGuiFrame"], t["BM_ImGuiFrame"]);
        std::printf("frame CPU time ours/ImGui %.2f (goal 1.0), real time %.2f\n",
                    c["BM_GuiFrame"] / c["BM_ImGuiFrame"], t["BM_GuiFrame"] / t["BM_ImGuiFrame"]);
    }
    if (c.count("BM_GuiDrawOnly") && c.count("BM_PlainGlDraws"))
        std::printf("drawing alone: ours %.1f us CPU, a plain GL loop of the same 1 000 draws %.1f us CPU, "
                    "ratio %.2f\n",
                    c["BM_GuiDrawOnly"], c["BM_PlainGlDraws"], c["BM_GuiDrawOnly"] / c["BM_PlainGlDraws"]);
    if (c.count("BM_GuiPickOnly")) std::printf("picking alone: %.1f us\n", c["BM_GuiPickOnly"]);
    if (frameAllocations >= 0)
        std::printf("objects taken from the memory pools by unchanged frames: %lld\n",
                    static_cast<long long>(frameAllocations));
    benchmark::Shutdown();
    return 0;
}
