// How the program starts. Launching it again while a copy runs is how a desktop shortcut bound
// to it toggles the panel, so that launch has to be quick: it hands "reopen" to the running copy
// and exits before any Qt library is loaded, since loading and relocating Qt with its dozens of
// dependencies and connecting to the display take several times as long as the hand-over. Every
// other launch (the first copy, and the diagnostic modes, which never hand over) loads the
// application module, which holds everything that needs Qt, and runs it.
#pragma once

#include <string_view>

namespace quorvane {

class Launcher {
public:
    // The function the application module exports under entryPoint.
    using ApplicationMain = int (*)(int argc, char** argv);
    static constexpr const char* entryPoint = "quorvane_application_main";
    // The module's other export: writes one error line to the application's log.
    using LogError = void (*)(const char* message);
    static constexpr const char* logErrorEntryPoint = "quorvane_application_log_error";

    // Whether the launch asks for a diagnostic mode: one of the thirteen flags as a whole
    // argument, or THRIM_SELFTEST set to "1".
    static bool requestsDiagnosticMode(int argc, char** argv);
    // The flag of the mode that runs (the first of the thirteen, in their order, that the
    // arguments hold; "--selftest" for THRIM_SELFTEST=1); empty for a normal launch.
    static std::string_view requestedDiagnosticMode(int argc, char** argv);

    // module is the application module's path, relative to the executable's folder.
    static int main(int argc, char** argv, const char* module);

private:
    static int runApplication(int argc, char** argv, const char* module);
    static void* openModule(const char* module);
    // A running copy took the hand-over and never answered: says so on standard error and in
    // the log.
    static void reportUnansweredCopy(const char* module);
};

} // namespace quorvane
