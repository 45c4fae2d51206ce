/*
 * Appends formatted one-line records to a file and rotates it into numbered siblings when the next
 * record would push it past maximumSize. open() returns null unless the path opens as a regular
 * file. size_ starts at the file's existing size and grows with each record. rotate() shifts the
 * older files up, then reopens the base file. While descriptor_ is -1, records are dropped.
 */
#include "RotatingFileSink.h"

#include "LogRecordText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace quorvane {

namespace {

constexpr mode_t fileMode = 0600;

// The descriptor and size of the file opened for appending; -1 when it is not
// a regular file or cannot be opened.
int openForAppending(const std::filesystem::path& file, std::size_t& size) {
    const int descriptor = ::open(
        file.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, fileMode);
    if (descriptor < 0) {
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    // A file an earlier version created readable by others is made private.
    ::fchmod(descriptor, fileMode);
    // Starting from the existing size lets an appended-to file reach the rotation threshold
    // without being cleared first.
    size = static_cast<std::size_t>(status.st_size);
    return descriptor;
}

void writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        // A write interrupted by a signal is retried. Any other error, or a zero-byte write, drops
        // the rest of the bytes.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

std::shared_ptr<RotatingFileSink>
RotatingFileSink::open(std::filesystem::path file, std::size_t maximumSize, std::size_t keptFiles) {
    std::size_t size = 0;
    const int descriptor = openForAppending(file, size);
    if (descriptor < 0) {
        return nullptr;
    }
    return std::make_shared<RotatingFileSink>(std::move(file), maximumSize, keptFiles, descriptor,
                                              size);
}

RotatingFileSink::RotatingFileSink(std::filesystem::path file, std::size_t maximumSize,
                                   std::size_t keptFiles, int descriptor, std::size_t size)
    : file_(std::move(file))
    , maximumSize_(maximumSize)
    , keptFiles_(keptFiles)
    , descriptor_(descriptor)
    , size_(size) {}

RotatingFileSink::~RotatingFileSink() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::filesystem::path RotatingFileSink::rotatedName(const std::filesystem::path& file,
                                                    std::size_t index) {
    if (index == 0) {
        return file;
    }
    // For example, "logs/app.log" with index 2 gives "logs/app.2.log".
    auto name = file.stem().string() + "." + std::to_string(index) + file.extension().string();
    return file.parent_path() / name;
}

void RotatingFileSink::sink_it_(const spdlog::details::log_msg& message) {
    const std::string text =
        LogRecordText::oneLine(std::string_view(message.payload.data(), message.payload.size()));
    // A copy of the record with its payload swapped for the escaped text, so the formatter's
    // pattern wraps the one-line form. The view points into text, which must outlive the format
    // call.
    spdlog::details::log_msg oneLine = message;
    oneLine.payload = spdlog::string_view_t(text.data(), text.size());
    spdlog::memory_buf_t formatted;
    formatter_->format(oneLine, formatted);
    // With maximumSize 1000, size_ 950 and a 60-byte record, the file rotates first. A record
    // larger than the limit still goes into an empty file, because size_ is 0 there.
    if (size_ > 0 && size_ + formatted.size() > maximumSize_) {
        rotate();
    }
    if (descriptor_ < 0) {
        return;
    }
    writeAll(descriptor_, std::string_view(formatted.data(), formatted.size()));
    // The count grows by the full record even if writeAll stopped short.
    size_ += formatted.size();
}

void RotatingFileSink::rotate() {
    ::close(descriptor_);
    descriptor_ = -1;
    // Runs from the highest index down, so each file moves before its slot is taken. With
    // keptFiles 3, .2 becomes .3, .1 becomes .2, and the base file becomes .1. A rename whose
    // source is missing simply fails, and nothing checks it.
    for (std::size_t index = keptFiles_; index > 0; --index) {
        // rename(2) replaces the older file in one step.
        ::rename(rotatedName(file_, index - 1).c_str(), rotatedName(file_, index).c_str());
    }
    size_ = 0;
    // With keptFiles 0 nothing is renamed, so the same file reopens at its current size.
    descriptor_ = openForAppending(file_, size_);
}

} // namespace quorvane
