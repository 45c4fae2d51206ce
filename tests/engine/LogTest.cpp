/*
 * Tests the Log channels and how they write. Three channels share one subsystem, and each call
 * writes at its own level. Arguments are formatted into {} placeholders, and a file is used in
 * place of the system journal when the journal cannot be reached. LogCapture collects emitted
 * records as category, level and message, so most tests create one, log, and then read it back.
 * The last two tests work on the real file system, under paths taken from the XDG_STATE_HOME and
 * TMPDIR environment variables.
 */
#include "engine/Log.h"

#include "platform/logging/JournalSink.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quorvane {
namespace {

using test::LogCapture;
using Level = LogChannel::Level;
using Record = LogCapture::Record;
using testing::ElementsAre;

TEST(LogTest, ThreeChannelsWithTheirCategoriesUnderOneSubsystem) {
    EXPECT_EQ(Log::subsystem, "com.velmoro.quorvane");
    EXPECT_EQ(Log::app().category(), "app");
    EXPECT_EQ(Log::enhance().category(), "enhance");
    EXPECT_EQ(Log::provider().category(), "provider");
    EXPECT_EQ(&Log::app(), &Log::app()) << "each channel is created once";

    LogCapture capture;
    Log::app().log("a");
    Log::enhance().log("e");
    Log::provider().log("p");
    // records() keeps the order of emission across all channels, so one ElementsAre checks both
    // the order and the category of each record.
    EXPECT_THAT(capture.records(), ElementsAre(Record{"app", Level::standard, "a"},
                                               Record{"enhance", Level::standard, "e"},
                                               Record{"provider", Level::standard, "p"}));
    // messages() filters to one category and keeps only the message text.
    EXPECT_THAT(capture.messages("enhance"), ElementsAre("e"));
}

TEST(LogTest, EachCallWritesAtItsLevel) {
    LogCapture capture;
    Log::enhance().log("default");
    Log::enhance().debug("debug");
    Log::enhance().error("error");
    EXPECT_THAT(capture.records(), ElementsAre(Record{"enhance", Level::standard, "default"},
                                               Record{"enhance", Level::debug, "debug"},
                                               Record{"enhance", Level::error, "error"}));
}

TEST(LogTest, FormatsItsArguments) {
    LogCapture capture;
    const std::string provider = "openAI";
    Log::enhance().log("enhance() start: provider={} preset={}", provider,
                       std::string_view("code"));
    // A long and a size_t format as plain decimals, the same as an int.
    Log::provider().debug("FM: calling respond(to:) [{} chars]", 1234L);
    Log::provider().debug("FM: respond returned [{} chars]", std::size_t{7});
    // The % passes through unchanged, which shows the format is not printf-style.
    Log::app().error("negative {}, percent %", -5);
    // Braces in an argument are text, never a format of the sink.
    Log::app().log("reply was {{}} and {}", "{0}");

    EXPECT_THAT(capture.messages("enhance"),
                ElementsAre("enhance() start: provider=openAI preset=code"));
    EXPECT_THAT(capture.messages("provider"), ElementsAre("FM: calling respond(to:) [1234 chars]",
                                                          "FM: respond returned [7 chars]"));
    EXPECT_THAT(capture.messages("app"),
                ElementsAre("negative -5, percent %", "reply was {} and {0}"));
}

TEST(LogTest, WithoutAJournalRecordsGoToTheStateFile) {
    // When a journal is reachable, records go there instead and no file appears, so the file check
    // would have nothing to read.
    if (JournalSink::isReachable()) {
        GTEST_SKIP() << "the journal is reachable here, so no file is written";
    }
    // A fresh channel with its own category; the expected file line reads level, then category,
    // then the formatted message.
    LogChannel channel("probe");
    channel.error("written {}", "to the file");

    const auto file =
        std::filesystem::path(std::getenv("XDG_STATE_HOME")) / "Quorvane" / "quorvane.log";
    std::ifstream stream(file);
    std::stringstream contents;
    contents << stream.rdbuf();
    EXPECT_THAT(contents.str(), testing::HasSubstr("error probe: written to the file"));
}

// Masking with 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the
// file-type bits. A failed stat is reported as a test failure and leaves the zeroed status, which
// gives 0.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(LogTest, TheLogFolderAndFileArePrivate) {
    // The folder is created beforehand as 0755, so the sink has to tighten a folder that already
    // exists, not only one it makes itself.
    const auto directory = std::filesystem::path(std::getenv("TMPDIR")) / "state" / "Quorvane";
    // The folder as an earlier version left it, readable by everyone.
    std::filesystem::create_directories(directory);
    ::chmod(directory.c_str(), 0755);
    // Under umask 022, new folders would be 0755 and files 0644, so the 0700 and 0600 checked
    // below must be set by openFileSink itself. The old mask is put back straight after, so later
    // tests are unaffected.
    const mode_t previous = ::umask(022);
    const auto sink = Log::openFileSink(directory / "quorvane.log");
    ::umask(previous);

    ASSERT_TRUE(sink);
    EXPECT_EQ(modeOf(directory), 0700u);
    EXPECT_EQ(modeOf(directory / "quorvane.log"), 0600u);
}

} // namespace
} // namespace quorvane
