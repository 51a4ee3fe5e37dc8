// The repair's per-NPC caption change and repaint of its graphical button, beside the same on a
// standard button: drawing flat must cost no more.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "main_window/main_window_layout.h"
#include "platform/controls.h"

namespace {

using lootmaker::CommandButton;

// Shows a window of the main window's size holding one button at the repair button's place,
// graphical or not, then times each change of its caption together with the repaint that follows.
void repaint_with_new_captions(benchmark::State& state, bool graphical) {
    QWidget window;
    window.resize(lootmaker::main_window_layout::width, lootmaker::main_window_layout::height);
    auto* button = new CommandButton(&window, "repair_button", {552, 600, 201, 17},
                                     lootmaker::main_window_layout::repair_caption);
    if (graphical) {
        button->make_graphical(QColor(0xFF, 0xFF, 0xC0));
    }
    window.show();
    // Lets the first show and paint finish before timing starts, so they do not count in the first
    // iteration.
    QApplication::processEvents();
    long k = 0;
    for (auto _ : state) {
        // The counter makes each caption differ from the last, for example "WORKING: 1/10000" and
        // then "WORKING: 2/10000".
        button->set_caption("WORKING: " + std::to_string(++k) + "/10000");
        button->repaint();
    }
}

void graphical_button(benchmark::State& state) {
    repaint_with_new_captions(state, true);
}
BENCHMARK(graphical_button)->Unit(benchmark::kMicrosecond);

void standard_button(benchmark::State& state) {
    repaint_with_new_captions(state, false);
}
BENCHMARK(standard_button)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The application object must exist before any benchmark creates a widget.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
