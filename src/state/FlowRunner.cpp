/*
 * Implements teardown, flow completion and the poster, whose queued work runs only while the
 * runner's lifetime token is alive.
 */
#include "FlowRunner.h"

#include "Telemetry.h"
#include "platform/task/MainQueue.h"

namespace quorvane {

FlowRunner::~FlowRunner() {
    stopAndJoin();
}

void FlowRunner::stopAndJoin() {
    // Reset before joining, so results posted by workers that are still finishing get dropped.
    lifetime_.reset();
    workers_.stopAndJoin();
}

void FlowRunner::finish(const Completion& completion) {
    catchUpWithLoadedLibraries();
    if (completion) {
        completion();
    }
}

FlowRunner::Poster FlowRunner::poster() const {
    return [&queue = queue_, alive = std::weak_ptr<int>(lifetime_)](std::function<void()> work) {
        queue.post([alive, work = std::move(work)] {
            if (!alive.expired()) {
                work();
            }
        });
    };
}

} // namespace quorvane
