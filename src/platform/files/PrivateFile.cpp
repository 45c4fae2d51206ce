/*
 * Reads and replaces small files kept private to the current user through POSIX calls. read opens
 * without blocking, takes only a regular file, refuses a link to a file of another user and stops
 * one byte past a size limit; its Stamp of device, inode, size and modification time lets a caller
 * tell whether the file changed. writeAtomically follows a symbolic link to where it points,
 * writes a temporary file with mode 0600 beside that target, syncs it and renames it over the
 * target, so a reader sees the old contents or the new. removeStaleTemporaries deletes leftover
 * temporaries of the same name pattern.
 */
#include "PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace quorvane::PrivateFile {

namespace {

constexpr mode_t directoryMode = 0700;
constexpr mode_t fileMode = 0600;
// mkostemp replaces exactly these six characters with letters and digits.
constexpr std::string_view temporarySuffix = "XXXXXX";

std::error_code lastError() {
    return {errno, std::generic_category()};
}

// Two stamps compare equal only when the same file was left with the same size and time.
Stamp stampFrom(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

// For "defaults.json" the temporary becomes ".defaults.json." plus six characters from mkostemp,
// hidden by the leading dot.
std::string temporaryPrefix(const std::filesystem::path& file) {
    return "." + file.filename().string() + ".";
}

// Matches only the prefix followed by exactly six letters or digits, the shape mkostemp makes, so
// other files in the folder stay.
bool isTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + temporarySuffix.size() || !name.starts_with(prefix)) {
        return false;
    }
    const auto suffix = name.substr(prefix.size());
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// write may take fewer bytes than asked, so it loops until all are written; EINTR retries the
// call.
std::error_code writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return lastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Failures are ignored: the file is already renamed and only durability of the rename is at stake.
void syncDirectory(const std::filesystem::path& directory) {
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    ::fsync(descriptor);
    ::close(descriptor);
}

// The default argument reads errno at the call, so callers call failure before close, which could
// change errno.
Contents failure(Contents::Outcome outcome, std::error_code error = lastError()) {
    Contents contents;
    contents.outcome = outcome;
    contents.error = error;
    return contents;
}

} // namespace

// timespec has no operator==, so its seconds and nanoseconds are compared one by one.
bool Stamp::operator==(const Stamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<Stamp> stampOf(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return stampFrom(status);
}

Contents read(const std::filesystem::path& file, std::size_t maximumSize) {
    // O_NONBLOCK keeps the open from hanging on a FIFO at the path, which is then refused as not
    // regular; O_NOCTTY keeps a terminal from becoming the controlling one.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        // ENOTDIR counts as absent too: a part of the path is not a folder, so no file can be
        // there.
        const bool absent = errno == ENOENT || errno == ENOTDIR;
        return failure(absent ? Contents::Outcome::absent : Contents::Outcome::unopenable);
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        auto contents = failure(Contents::Outcome::failed);
        ::close(descriptor);
        return contents;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return failure(Contents::Outcome::notRegular, {});
    }
    struct stat link {};
    // open followed any link; a file owned by someone else is refused only when the path itself is
    // a symbolic link.
    if (status.st_uid != ::geteuid() && ::lstat(file.c_str(), &link) == 0 &&
        S_ISLNK(link.st_mode)) {
        ::close(descriptor);
        return failure(Contents::Outcome::linkToAnotherUser, {});
    }
    Contents contents;
    contents.stamp = stampFrom(status);
    // The stamp is kept for a file too large, so a caller can tell whether it changed later.
    if (static_cast<std::size_t>(status.st_size) > maximumSize) {
        ::close(descriptor);
        contents.outcome = Contents::Outcome::tooLarge;
        return contents;
    }
    contents.bytes.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[65536];
    // The file may grow while it is read; one byte past the limit is enough to tell.
    while (contents.bytes.size() <= maximumSize) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            contents = failure(Contents::Outcome::failed);
            ::close(descriptor);
            return contents;
        }
        if (count == 0) {
            break;
        }
        contents.bytes.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    // A file that grew past the limit during the read is too large as well; the partial bytes are
    // dropped.
    if (contents.bytes.size() > maximumSize) {
        contents.bytes.clear();
        contents.outcome = Contents::Outcome::tooLarge;
        return contents;
    }
    contents.outcome = Contents::Outcome::read;
    return contents;
}

// Gives the path a replacement is renamed onto: the path itself unless it is a symbolic link, else
// where the link points, so the rename replaces that file and the link stays.
std::error_code replacementTarget(const std::filesystem::path& file,
                                  std::filesystem::path& target) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        target = file;
        return {};
    }
    std::error_code error;
    auto resolved = std::filesystem::canonical(file, error);
    if (error) {
        // A link to a file not made yet: it is made where the link points.
        auto pointed = std::filesystem::read_symlink(file, error);
        if (error) {
            return error;
        }
        resolved = std::filesystem::weakly_canonical(file.parent_path() / pointed, error);
        if (error) {
            return error;
        }
    }
    // Whoever owns the file, or the folder a new one would be made in, could change it under us.
    const auto owner = std::filesystem::exists(resolved, error) ? resolved : resolved.parent_path();
    if (::stat(owner.c_str(), &status) != 0) {
        return lastError();
    }
    // A target or folder owned by another user is refused, so no write reaches it through the
    // link.
    if (status.st_uid != ::geteuid()) {
        return std::make_error_code(std::errc::permission_denied);
    }
    target = std::move(resolved);
    return {};
}

std::error_code writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                                Stamp* written) {
    // A path such as "dir/" names no file to write.
    if (path.filename().empty()) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    std::filesystem::path file;
    if (const auto error = replacementTarget(path, file)) {
        return error;
    }
    const auto directory = file.parent_path();
    // Errors are not checked here; mkostemp below fails if the folder is still missing.
    createPrivateDirectories(directory);
    std::string temporary =
        (directory / (temporaryPrefix(file) + std::string(temporarySuffix))).string();
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return lastError();
    }
    std::error_code error;
    // The mode is set explicitly on the descriptor rather than relying on what mkostemp creates.
    if (::fchmod(descriptor, fileMode) != 0) {
        error = lastError();
    }
    if (!error) {
        error = writeAll(descriptor, bytes);
    }
    // The data reaches the disk before the rename, so the name never points at a file whose
    // contents could be lost.
    if (!error && ::fsync(descriptor) != 0) {
        error = lastError();
    }
    struct stat status {};
    if (!error && ::fstat(descriptor, &status) != 0) {
        error = lastError();
    }
    // A close error is kept only when nothing failed earlier, so the first error is the one
    // returned.
    if (::close(descriptor) != 0 && !error) {
        error = lastError();
    }
    if (!error && ::rename(temporary.c_str(), file.c_str()) != 0) {
        error = lastError();
    }
    // On any failure the temporary is removed and the target stays untouched.
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    // Makes the rename itself durable; the new file is in place either way.
    syncDirectory(directory);
    // rename keeps the inode, size and time taken by fstat above, so this stamp matches a later
    // stampOf of the target.
    if (written != nullptr) {
        *written = stampFrom(status);
    }
    return {};
}

void removeStaleTemporaries(const std::filesystem::path& path) {
    std::filesystem::path file;
    if (replacementTarget(path, file)) {
        return;
    }
    const auto prefix = temporaryPrefix(file);
    std::error_code error;
    // With an error_code, a folder that cannot be opened gives an empty range, so nothing is
    // removed.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        const auto name = entry.path().filename().string();
        std::error_code ignored;
        // Only regular files are removed; a folder or a link with a matching name stays.
        if (isTemporaryName(name, prefix) && entry.is_regular_file(ignored)) {
            ::unlink(entry.path().c_str());
        }
    }
}

void createPrivateDirectories(const std::filesystem::path& directory) {
    std::filesystem::path partial;
    // Walks from the first component down; mkdir fails on parts already there, which are left as
    // they are.
    for (const auto& component : directory) {
        partial /= component;
        if (::mkdir(partial.c_str(), directoryMode) == 0) {
            // The umask may have taken bits away; the mode must be exact.
            ::chmod(partial.c_str(), directoryMode);
        }
    }
}

} // namespace quorvane::PrivateFile
