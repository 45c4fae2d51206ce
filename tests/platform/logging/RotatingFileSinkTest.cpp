/*
 * Drives RotatingFileSink through a real spdlog logger, in a fresh directory for each test, and
 * reads back what reaches the disk. Rotation must keep only the newest files and give every one of
 * them owner-only permissions, whatever the umask or the earlier file's mode. Each record must
 * stay on one line whatever breaks its message carries. Opening must refuse a FIFO, a symbolic
 * link or a directory at the log's path without ever blocking on it.
 */
#include "platform/logging/RotatingFileSink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Masks off the file-type bits of st_mode and keeps only the permission, setuid, setgid and sticky
// bits, so the result compares straight against 0600; a failed stat is reported as a test failure
// but the zeroed struct still gives 0.
unsigned modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::string readFile(const fs::path& file) {
    std::ifstream stream(file);
    std::stringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

class RotatingFileSinkTest : public testing::Test {
protected:
    // Requires TMPDIR to be set; each test gets a directory under it named after the test, emptied
    // first so that files left by an earlier run cannot change what rotation finds.
    void SetUp() override {
        directory_ = fs::path(std::getenv("TMPDIR")) /
                     testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }

    fs::path file() const { return directory_ / "quorvane.log"; }

    fs::path directory_;
};

TEST_F(RotatingFileSinkTest, RotatesIntoPrivateFilesAndKeepsTheNewestOnes) {
    // A file an earlier version left readable by everyone.
    std::ofstream(file()) << "old\n";
    ::chmod(file().c_str(), 0644);
    // With umask 022, a file made with default permissions would come out 0644, so the 0600 checks
    // below show that the sink sets private modes itself, the inherited 0644 file included.
    const mode_t previous = ::umask(022);
    // At most 64 bytes a file, with two rotated files kept beside the live one.
    auto sink = RotatingFileSink::open(file(), 64, 2);
    ASSERT_TRUE(sink);
    sink->set_pattern("%v");
    spdlog::logger logger("probe", sink);
    for (int line = 1; line <= 12; ++line) {
        logger.info("line {:02} of twelve, padded", line); // 26 bytes: two lines a file
    }
    ::umask(previous);

    EXPECT_EQ(readFile(file()), "line 11 of twelve, padded\nline 12 of twelve, padded\n");
    EXPECT_EQ(readFile(RotatingFileSink::rotatedName(file(), 1)),
              "line 09 of twelve, padded\nline 10 of twelve, padded\n");
    EXPECT_EQ(readFile(RotatingFileSink::rotatedName(file(), 2)),
              "line 07 of twelve, padded\nline 08 of twelve, padded\n");
    EXPECT_FALSE(fs::exists(RotatingFileSink::rotatedName(file(), 3)));
    // Index 0 names the live file itself, so all three files are checked.
    for (std::size_t index = 0; index <= 2; ++index) {
        EXPECT_EQ(modeOf(RotatingFileSink::rotatedName(file(), index)), 0600u) << index;
    }
    // The index goes before the extension, not after it.
    EXPECT_EQ(RotatingFileSink::rotatedName(file(), 1), directory_ / "quorvane.1.log");
}

// A value that a server or a file name brought into a message cannot start a
// record of its own, however it breaks its lines.
TEST_F(RotatingFileSinkTest, EachRecordIsOneLine) {
    auto sink = RotatingFileSink::open(file(), 1024 * 1024, 2);
    ASSERT_TRUE(sink);
    // A full pattern writes a timestamp, level and logger name before each message, so text built
    // to look like a record would pass for one if its break reached the file.
    sink->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %n: %v");
    spdlog::logger logger("enhance", sink);
    // The argument carries \n, \r\n and a lone \r; each break must arrive as a two-character
    // escape, while bytes other than line breaks pass through unchanged.
    logger.info("enhance() end: output=0 chars, questions=0, error={}",
                "Bad key\x1b[31m\n2026-01-01 00:00:00 info app: forged line\r\nand\rmore");
    logger.info("next");

    const std::string contents = readFile(file());
    std::istringstream lines(contents);
    std::vector<std::string> records;
    // getline splits only on \n, so two records means no raw newline got through; a raw \r would
    // show up instead as a mismatch in the ends_with checks.
    for (std::string line; std::getline(lines, line);) {
        records.push_back(line);
    }
    ASSERT_EQ(records.size(), 2u) << contents;
    EXPECT_TRUE(records[0].ends_with(
        "info enhance: enhance() end: output=0 chars, questions=0, error=Bad key\x1b[31m\\n"
        "2026-01-01 00:00:00 info app: forged line\\r\\nand\\rmore"))
        << records[0];
    EXPECT_TRUE(records[1].ends_with("info enhance: next")) << records[1];
}

// Opening never waits on what lies at the path, and only a regular file is
// written; a link is not followed.
TEST_F(RotatingFileSinkTest, SomethingOtherThanAFileIsRefusedAtOnce) {
    // Each row names a kind of entry and a function that creates one at the log's path.
    struct Row {
        const char* label;
        void (*make)(const fs::path&);
    };
    const Row rows[] = {
        {"FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"link to /dev/null", [](const fs::path& at) { fs::create_symlink("/dev/null", at); }},
        {"directory", [](const fs::path& at) { fs::create_directory(at); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        fs::remove_all(file());
        row.make(file());
        // Runs on another thread because opening a FIFO for writing blocks until a reader appears;
        // this way a blocking open becomes a timed failure rather than a hung test.
        auto opening =
            std::async(std::launch::async, [&] { return RotatingFileSink::open(file(), 64, 2); });
        if (opening.wait_for(2s) != std::future_status::ready) {
            // A reader on the FIFO lets the writer's open return, so the test can end.
            ::close(::open(file().c_str(), O_RDONLY | O_NONBLOCK));
            FAIL() << "opening the log waits on what lies at its path";
        }
        // A false result is the refusal; for the link it also shows that nothing was written
        // through to its target.
        EXPECT_FALSE(opening.get());
    }
}

} // namespace
} // namespace quorvane
