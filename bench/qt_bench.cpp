// The desktop backend at the sizes people meet: a list view over 20,000,000 entries, and the main
// window from nothing to its first painted frame. Runs on Qt's offscreen platform, so it needs no display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/progress.h"
#include "framework/qt/offscreen_desktop.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace {

constexpr int kEntries = 20'000'000;

// The main window with its source list showing numbers, as the workbench answers the view's questions.
class NumbersWindow : public Dialog {
 public:
  NumbersWindow() : Dialog(resource::kMainWindow) {}
  long long texts_asked = 0;

 protected:
  void OnGetItemText(int, int item, char* buffer, int size) override {
    ++texts_asked;
    std::snprintf(buffer, static_cast<size_t>(size), "%011lld", 13800000000LL + item);
  }
};

std::unique_ptr<OffscreenDesktop> desktop;

OffscreenDesktop& Desktop() {
  if (!desktop) desktop = std::make_unique<OffscreenDesktop>();
  return *desktop;
}

using Clock = std::chrono::steady_clock;

// The first window of the process: the toolkit and its fonts start up as they do when the program starts.
void BM_ColdStartToFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    if (desktop) state.SkipWithError("the toolkit has already started in this process");
    Clock::time_point start = Clock::now();
    desktop = std::make_unique<OffscreenDesktop>();
    NumbersWindow window;
    Clock::time_point painted;
    desktop->RunPainted(window, [&](WindowPeer&) { painted = Clock::now(); });
    state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
  }
}
BENCHMARK(BM_ColdStartToFirstPaint)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every later window: building the template's controls, laying them out and painting them.
void BM_WindowToFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    NumbersWindow window;
    Clock::time_point painted;
    Desktop().RunPainted(window, [&](WindowPeer&) { painted = Clock::now(); });
    state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
  }
}
BENCHMARK(BM_WindowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// A refresh as the workbench does it after an operation: the new count, then the view painted on screen.
// The counts alternate so that every refresh is a change. `scrolled_to_end` shows the last columns.
void RefreshListView(benchmark::State& state, bool scrolled_to_end) {
  NumbersWindow window;
  Desktop().RunPainted(window, [&](WindowPeer& peer) {
    peer.SetVirtualItemCount(main_window::kSourceList, kEntries);
    desktop->ScrollToItem(main_window::kSourceList, scrolled_to_end ? kEntries - 1 : 0);
    int round = 0;
    window.texts_asked = 0;
    for (auto _ : state) {
      peer.SetVirtualItemCount(main_window::kSourceList, kEntries - (round++ & 1));
      desktop->PaintPendingChanges();
    }
  });
  state.counters["entries"] = kEntries;
  // Proof that each refresh drew the visible items, and only those.
  state.counters["texts_per_refresh"] =
      static_cast<double>(window.texts_asked) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
void BM_RefreshListView20M(benchmark::State& state) { RefreshListView(state, false); }
void BM_RefreshListView20MAtEnd(benchmark::State& state) { RefreshListView(state, true); }
BENCHMARK(BM_RefreshListView20M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshListView20MAtEnd)->Unit(benchmark::kMillisecond);

// A handler's loop over 20,000,000 entries that reports its progress once per entry, as the engines do:
// on the main window's progress bar, which repaints the windows at most every 50 ms while it moves, and,
// as the anchor, on a sink nobody watches (the same work run headless). The ratio is what keeping the
// window painted costs the work.
double ProgressLoop(Progress& progress) {
  Clock::time_point start = Clock::now();
  uint64_t digest = 0;
  for (int64_t i = 0; i < kEntries; ++i) {
    digest = digest * 31 + static_cast<uint64_t>(13800000000LL + i) % 97;
    progress.SetPos(static_cast<int>(i * 100 / kEntries));
  }
  benchmark::DoNotOptimize(digest);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ProgressWhileBusy20M(benchmark::State& state) {
  NumbersWindow window;
  double on_window = 0, headless = 0;
  Desktop().RunPainted(window, [&](WindowPeer&) {
    ProgressBar bar(window, main_window::kProgress);
    NullProgress nobody;
    for (auto _ : state) {
      double seconds = ProgressLoop(bar);
      on_window += seconds;
      headless += ProgressLoop(nobody);
      state.SetIterationTime(seconds);
    }
  });
  const double runs = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["entries"] = kEntries;
  state.counters["headless_ms"] = headless * 1000 / runs;
  state.counters["overhead_ms"] = (on_window - headless) * 1000 / runs;
  state.counters["ratio_to_headless"] = headless > 0 ? on_window / headless : 0;
}
BENCHMARK(BM_ProgressWhileBusy20M)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  InstallResources(&TallyvaneResources());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  desktop.reset();
  return 0;
}
