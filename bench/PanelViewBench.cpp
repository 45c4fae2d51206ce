// Building and showing the panel's view, and one re-read after a single state
// change, on the offscreen platform with a private home. Targets: one frame
// (16 ms) for build and show, 2 ms for the re-read; both medians are printed,
// with that of the editor card's shadow, the costliest part of the first paint.
#include "BenchTargets.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/pasteboard/InMemoryPasteboard.h"
#include "platform/task/QtMainQueue.h"
#include "state/AppState.h"
#include "state/HistoryStore.h"
#include "state/KeyStore.h"
#include "state/SettingsStore.h"
#include "ui/kit/SoftShadow.h"
#include "ui/panel/PopoverView.h"

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quorvane;
using Clock = std::chrono::steady_clock;

constexpr int rounds = 60;
constexpr double buildLimitMs = 16.0;
constexpr double rereadLimitMs = 2.0;

// Takes the samples by value, so sorting leaves the caller's vector in round order. With an even
// count it takes the upper middle, index 30 of 60. It needs at least one sample, and every caller
// passes rounds of them.
double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Points HOME and the three XDG directories at one directory named after the process id, so what
// the application reads or writes stays apart from the user's files and from other runs. main
// calls it before QApplication is built.
std::filesystem::path privateHome() {
    auto home = std::filesystem::temp_directory_path() /
                ("quorvane-bench-panel-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
        ::setenv(name, home.c_str(), 1);
    }
    return home;
}

// As the card's underlay paints it the first time: a fresh cache, cleared and shadowed.
double editorCardShadowMilliseconds() {
    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        // A fresh image each round, so the time includes allocating and clearing it. At 494 by 334
        // it leaves 27 px on either side of the 440-wide rectangle, and 17 above and 37 below it,
        // which is the 27 moved down by the QPointF(0, 10) argument.
        QImage cache(494, 334, QImage::Format_ARGB32_Premultiplied);
        cache.fill(Qt::transparent);
        QPainter painter(&cache);
        painter.setRenderHint(QPainter::Antialiasing);
        SoftShadow::paintRoundedRect(painter, QRectF(27, 17, 440, 280), 22, QColor(0, 0, 0, 46), 26,
                                     QPointF(0, 10));
        painter.end();
        samples.push_back(millisecondsSince(start));
    }
    return median(samples);
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto home = privateHome();
    QApplication app(argc, argv);
    bench::BenchTargets targets("bench_panel_view");
    {
        UserDefaults defaults(home / "defaults.json");
        QtMainQueue queue;
        InMemoryPasteboard pasteboard;
        AppState state(HistoryStore(defaults), KeyStore(home / "keys"), SettingsStore(defaults),
                       AppState::Services{.mainQueue = queue,
                                          .pasteboard = pasteboard,
                                          .presetDefaults = defaults});
        std::vector<double> builds;
        std::vector<double> rereads;
        // Each round builds a new view and destroys it at the end of the loop body, so every build
        // sample is a cold construction against the same state.
        for (int round = 0; round < rounds; ++round) {
            // Build time covers construction, show and one pass of the event loop.
            const auto start = Clock::now();
            auto view = std::make_unique<PopoverView>(state, [] {});
            view->show();
            QApplication::processEvents();
            builds.push_back(millisecondsSince(start));

            // The state change is not timed, only refreshNow is; the input differs each round
            // ("draft 0", "draft 1", …).
            state.setInputText("draft " + std::to_string(round));
            const auto reread = Clock::now();
            view->refreshNow();
            rereads.push_back(millisecondsSince(reread));
            // Lets the events left by the refresh run before the view is destroyed, outside both
            // timings.
            QApplication::processEvents();
        }
        targets.atMost("popover build+show median ms", median(builds), buildLimitMs, 3);
        targets.atMost("popover re-read median ms", median(rereads), rereadLimitMs, 3);
        // Printed only, not checked against a target, and measured after the panel rounds with its
        // own 60 rounds.
        std::printf("editor card shadow median ms: %.3f\n", editorCardShadowMilliseconds());
    }
    std::filesystem::remove_all(home);
    return targets.exitStatus();
}
