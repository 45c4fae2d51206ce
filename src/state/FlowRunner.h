// Runs the blocking steps of the state's flows on worker threads and brings
// their results back to the main thread, where they are taken in only while
// the runner lives: once it is stopped, whatever its workers hand back is
// dropped, so no result reaches an object that has gone away.
#pragma once

#include "WorkerSet.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

namespace quorvane {

class MainQueue;

class FlowRunner {
public:
    using Completion = std::function<void()>;

    explicit FlowRunner(MainQueue& queue)
        : queue_(queue) {}
    // Stops and joins, as stopAndJoin().
    ~FlowRunner();

    FlowRunner(const FlowRunner&) = delete;
    FlowRunner& operator=(const FlowRunner&) = delete;

    // Runs work(token) on a worker thread, its token stopping with `stop` and with the runner,
    // then done(result) on the main thread.
    template <typename Work, typename Done>
    void run(std::stop_token stop, Work work, Done done) {
        workers_.start(std::move(stop), [post = poster(), work = std::move(work),
                                         done = std::move(done)](std::stop_token token) mutable {
            auto result = work(token);
            // What `done` holds belongs to the main thread: the worker hands its share over.
            post([done = std::move(done), result = std::move(result)]() mutable {
                done(std::move(result));
            });
        });
    }

    // As run(), and then, still on the worker, then(result) once the result is on its way to the
    // main thread, so that whatever `then` sets off reaches the main thread after it.
    template <typename Work, typename Done, typename Then>
    void run(std::stop_token stop, Work work, Done done, Then then) {
        workers_.start(std::move(stop), [post = poster(), work = std::move(work),
                                         done = std::move(done),
                                         then = std::move(then)](std::stop_token token) mutable {
            auto result = work(token);
            post([done = std::move(done), result]() mutable { done(std::move(result)); });
            then(result);
        });
    }

    // Runs work on the main thread at a later turn of its queue, unless the runner has stopped.
    void post(std::function<void()> work) { poster()(std::move(work)); }

    // Drops whatever is handed back from now on, asks every worker to stop and waits for them.
    void stopAndJoin();

    // Ends a flow by calling its completion, if it has one. A flow's request may have loaded
    // libraries (libcurl, at the first one) that a crash record should name; the crash handler
    // learns of them first.
    static void finish(const Completion& completion);

private:
    using Poster = std::function<void(std::function<void()>)>;

    // Built on the main thread, used from the workers.
    Poster poster() const;

    MainQueue& queue_;
    // What the workers post holds this weakly.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    WorkerSet workers_;
};

} // namespace quorvane
