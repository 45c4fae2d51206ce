// Three variations beside one enhancement, both through AppState against a
// loopback server that answers every request after the same fixed delay. The
// three children run concurrently, so the whole run should take at most 1.2
// times a single enhancement; the ratio is printed at the end.
#include "BenchTargets.h"
#include "ChatServer.h"
#include "engine/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/pasteboard/InMemoryPasteboard.h"
#include "platform/task/MainQueue.h"
#include "state/AppState.h"
#include "state/HistoryStore.h"
#include "state/KeyStore.h"
#include "state/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <spdlog/sinks/null_sink.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace quorvane;

// The server sleeps this long before every reply. If a single enhancement then takes 50 ms, three
// variations pass the 1.2 limit at up to 60 ms per round.
constexpr auto replyDelay = std::chrono::milliseconds(50);
// Three concurrent children against one request.
constexpr double ratioLimit = 1.2;

// The main thread's queue, run by the benchmark thread until a flow ends.
class BlockingQueue final : public MainQueue {
public:
    // May be called from any thread. The lock is released before notifying, so the woken runner
    // need not wait for it.
    void post(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(work));
        }
        posted_.notify_one();
    }

    // Runs posted work on the calling thread in posting order. done is read only before each wait,
    // so it must become true inside a task this loop runs; a flag set while the loop waits leaves
    // it blocked until the next post.
    void runUntil(const bool& done) {
        while (!done) {
            std::function<void()> next;
            {
                std::unique_lock lock(mutex_);
                posted_.wait(lock, [this] { return !pending_.empty(); });
                next = std::move(pending_.front());
                pending_.pop_front();
            }
            next();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> pending_;
};

// Everything the state keeps lives in a private temporary directory.
struct Fixture {
    // server is declared first, so it is constructed before its baseUrl is written into the
    // defaults. The settings and the key variable are all set before AppState is built.
    Fixture()
        : directory(makeDirectory())
        , defaults(directory / "defaults.json") {
        defaults.setString(SettingsKey::activeProvider, "custom");
        defaults.setString(SettingsKey::activeModel, "bench-model");
        defaults.setString(SettingsKey::customBaseURL, server.baseUrl());
        ::setenv("THRIM_CUSTOM_API_KEY", "sk-bench", 1);
        state = std::make_unique<AppState>(
            HistoryStore(defaults), KeyStore(directory / "keys"), SettingsStore(defaults),
            AppState::Services{
                .mainQueue = queue, .pasteboard = pasteboard, .presetDefaults = defaults});
        // Every enhancement and every set of variations works on this one input text.
        state->setInputText("Write a haiku about the sea.");
    }
    // The state goes first, while the directory its stores point into still exists; errors from
    // the removal are ignored.
    ~Fixture() {
        state.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    static std::filesystem::path makeDirectory() {
        // mkdtemp replaces the six X's in place and creates the directory with owner-only
        // permissions; a failure throws out of the fixture's construction.
        std::string pattern = std::filesystem::temp_directory_path() / "quorvane-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        return pattern;
    }

    // Answers every request the same way: it sleeps, then returns one chat completion whose
    // message content is a fixed rewritten prompt.
    bench::ChatServer server{[](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(replyDelay);
        res.set_content(R"({"choices":[{"message":{"content":"A rewritten prompt."}}]})",
                        "application/json");
    }};
    std::filesystem::path directory;
    UserDefaults defaults;
    BlockingQueue queue;
    InMemoryPasteboard pasteboard;
    std::unique_ptr<AppState> state;
};

// Built on first use and shared by both benchmarks, so the second benchmark reuses the same state,
// server and directory.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void singleEnhancement(benchmark::State& state) {
    AppState& app = *fixture().state;
    for (auto _ : state) {
        bool done = false;
        // The completion callback only sets the flag; runUntil drives the posted work until that
        // callback has run.
        app.enhance([&] { done = true; });
        fixture().queue.runUntil(done);
        // Ends the benchmark with an error when a round left no output text, rather than timing
        // failed requests.
        if (app.outputText().empty()) {
            state.SkipWithError("the enhancement failed");
            break;
        }
    }
}

void threeVariations(benchmark::State& state) {
    AppState& app = *fixture().state;
    for (auto _ : state) {
        bool done = false;
        app.generateVariations(3, [&] { done = true; });
        fixture().queue.runUntil(done);
        // Anything other than exactly three variations ends this benchmark with an error.
        if (app.variations().size() != 3) {
            state.SkipWithError("the variations failed");
            break;
        }
    }
}

// Real time rather than CPU time, because the rounds mostly wait on the server and the queue.
BENCHMARK(singleEnhancement)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(threeVariations)->UseRealTime()->Unit(benchmark::kMillisecond);

// Prints the usual table, then the variations' time over the single request's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // For each benchmark function, keeps its real time per iteration from iteration runs without
    // error; aggregate rows such as means are skipped. A later run of the same function replaces
    // the earlier one.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                perIteration_[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }

    // Example: 0.052 s per single round and 0.058 s per variations round give 1.115, under the 1.2
    // limit. The result is empty when either benchmark has no usable run or the single time is not
    // positive.
    std::optional<double> ratio() const {
        const auto variations = perIteration_.find("threeVariations");
        const auto single = perIteration_.find("singleEnhancement");
        if (variations == perIteration_.end() || single == perIteration_.end() ||
            single->second <= 0) {
            return std::nullopt;
        }
        return variations->second / single->second;
    }

private:
    std::map<std::string, double> perIteration_;
};

} // namespace

int main(int argc, char** argv) {
    // Benchmark runs stay out of the user's journal.
    Log::redirect(std::make_shared<spdlog::sinks::null_sink_mt>());
    // Initialize removes the library's own flags from argc and argv before the runs.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::BenchTargets targets("bench_variations");
    targets.atMost("variations/single ratio", reporter.ratio(), ratioLimit, 3);
    return targets.exitStatus();
}
