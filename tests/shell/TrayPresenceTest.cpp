/*
 * Checks that TrayPresence passes the tray's availability to its callback, asking the injected
 * probe once when watching starts and then every 20 ms while the watched window is shown,
 * reporting each change, and that it stops probing once the window is hidden.
 */
#include "shell/TrayPresence.h"

#include "support/QtWaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <chrono>
#include <vector>

namespace quorvane {
namespace {

using namespace std::chrono_literals;

// A tray that comes and goes while the walkthrough is shown is followed; once the window is
// hidden the desktop is no longer asked.
TEST(TrayPresence, FollowsTheTrayWhileTheWindowIsShown) {
    bool tray = true;
    int probes = 0;
    std::vector<bool> heard;
    TrayPresence presence([&](bool available) { heard.push_back(available); },
                          [&] {
                              ++probes;
                              return tray;
                          },
                          20ms);
    QWidget window;
    window.show();
    presence.watchWhileShown(&window);
    EXPECT_EQ(heard, std::vector<bool>{true}) << "asked at once";

    tray = false;
    ASSERT_TRUE(test::qtWaitUntil([&] { return heard.back() == false; }));
    tray = true;
    ASSERT_TRUE(test::qtWaitUntil([&] { return heard.back() == true; }));

    window.hide();
    // The first 100 ms lets any probe already due run out; only over the second 100 ms must the
    // count stay still.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const int asked = probes;
    settle.restart();
    while (settle.elapsed() < 100) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(probes, asked) << "still asking with the window hidden";
}

} // namespace
} // namespace quorvane
