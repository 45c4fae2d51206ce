// Holds back what Qt prints while the application object connects to the display, so that
// start-up decides what the user reads: once a display platform started, Qt's messages as they
// came; when none did and Qt fell back to the platform that needs no display, one line of the
// program's own instead of the complaints of every platform Qt tried.
#pragma once

#include <QtGlobal>

namespace quorvane {

class HeldQtMessages final {
public:
    // Holds every message from now on, except that a fatal one, after which Qt ends the
    // program, is passed on at once with those held before it. Only one may live at a time.
    HeldQtMessages();
    // Passes on what is still held, in order, and lets later messages through.
    ~HeldQtMessages();

    HeldQtMessages(const HeldQtMessages&) = delete;
    HeldQtMessages& operator=(const HeldQtMessages&) = delete;

    // Forgets the messages held about the display platforms (the qt.qpa categories).
    void dropPlatformMessages();
};

} // namespace quorvane
