/*
 * Manages a desktop entry in the user's autostart directory that starts the running program at
 * login. The constructor fixes the entry path and the executable path. registerEntry builds the
 * entry through desktopEntryText, whose Exec line quotedExecArgument escapes, and writes it
 * atomically. unregisterEntry deletes it, and isEnabled reads it back with a small parser of the
 * [Desktop Entry] group. Failures to write or remove are thrown as std::runtime_error naming the
 * path and the system message.
 */
#include "AutostartEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace quorvane {

namespace {

constexpr std::string_view desktopEntryGroup = "[Desktop Entry]";

// Only the trailing side also drops '\r', so lines of a file with CR LF endings read the same. A
// line of spaces alone gives an empty view.
std::string_view trimmedSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string systemMessage(int code) {
    return std::error_code(code, std::generic_category()).message();
}

[[noreturn]] void fail(std::string_view what, const std::filesystem::path& path, int code) {
    throw std::runtime_error(std::string(what) + " " + path.string() + ": " + systemMessage(code));
}

// A value of the [Desktop Entry] group, or nothing when the key is absent.
std::optional<std::string> desktopEntryValue(std::istream& input, std::string_view key) {
    bool inGroup = false;
    std::optional<std::string> found;
    std::string line;
    while (std::getline(input, line)) {
        const auto content = trimmedSpaces(line);
        // Blank and '#' lines are skipped. A group header switches inGroup, so keys in any other
        // group are ignored.
        if (content.empty() || content.front() == '#') {
            continue;
        }
        if (content.front() == '[') {
            inGroup = content == desktopEntryGroup;
            continue;
        }
        const auto equals = content.find('=');
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        if (trimmedSpaces(content.substr(0, equals)) == key) {
            // Every line is read and a later key overwrites an earlier one, so the last occurrence
            // in the group wins.
            found = std::string(trimmedSpaces(content.substr(equals + 1)));
        }
    }
    return found;
}

std::optional<std::string> entryValue(const std::filesystem::path& file, std::string_view key) {
    // A file that cannot be opened fails the first getline and so reads as every key absent.
    std::ifstream input(file);
    return desktopEntryValue(input, key);
}

void writeAll(int fd, const std::string& text, const std::filesystem::path& path) {
    std::size_t written = 0;
    while (written < text.size()) {
        // Partial writes continue from where they stopped, and a write interrupted by a signal is
        // retried.
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("Could not write", path, errno);
        }
        written += static_cast<std::size_t>(count);
    }
}

// Written next to the target, flushed to disk and renamed over it, so that
// neither a session starting meanwhile nor one after a power cut reads half
// an entry.
void writeFileAtomically(const std::filesystem::path& target, const std::string& text) {
    // mkstemp fills in the XXXXXX of this writable buffer. The file sits in the target's
    // directory, so the rename stays on one file system.
    std::string temporary = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        fail("Could not write", target, errno);
    }
    int code = 0;
    try {
        // mkstemp creates the file with mode 0600; the entry gets the usual 0644.
        if (::fchmod(fd, 0644) != 0) {
            fail("Could not write", target, errno);
        }
        writeAll(fd, text, target);
        // Flushed before the rename so the name never points to data not yet on disk.
        if (::fsync(fd) != 0) {
            fail("Could not write", target, errno);
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        // On any failure before the rename, the descriptor is closed and the temporary file
        // removed before the exception goes on.
        throw;
    }
    // close can report a delayed write error, so it is checked before renaming. errno is saved
    // before unlink can change it.
    if (::close(fd) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0) {
        code = errno;
    }
    if (code != 0) {
        ::unlink(temporary.c_str());
        fail("Could not write", target, code);
    }
}

// The string-value escapes of the desktop entry format.
void appendStringEscaped(std::string& out, char c) {
    switch (c) {
    case '\\':
        out += "\\\\";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\t':
        out += "\\t";
        break;
    case '\r':
        out += "\\r";
        break;
    default:
        out.push_back(c);
    }
}

} // namespace

AutostartEntry::AutostartEntry()
    : AutostartEntry(defaultEntryFile(), executableBehind("/proc/self/exe")) {}

AutostartEntry::AutostartEntry(std::filesystem::path entryFile, std::filesystem::path executable)
    : entryFile_(std::move(entryFile))
    , executable_(std::move(executable)) {}

// An unreadable link gives an empty path, which registerEntry refuses.
std::filesystem::path AutostartEntry::executableBehind(const std::filesystem::path& link) {
    std::error_code error;
    auto path = std::filesystem::read_symlink(link, error);
    if (error) {
        return {};
    }
    // The kernel marks a program whose file was replaced while it runs, as a package upgrade
    // does, with this suffix; the file now at the original path is what the next login starts.
    constexpr std::string_view replaced = " (deleted)";
    const std::string_view text = path.native();
    // The suffix is stripped only when no file with the suffixed name exists, so a program really
    // named that way is kept.
    if (text.ends_with(replaced) && !std::filesystem::exists(path, error)) {
        return std::filesystem::path(text.substr(0, text.size() - replaced.size()));
    }
    return path;
}

std::filesystem::path AutostartEntry::defaultEntryFile() {
    std::filesystem::path configHome;
    // XDG_CONFIG_HOME counts only when absolute and HOME only when non-empty; with neither, the
    // entry path falls under the temporary directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        configHome = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        configHome = std::filesystem::path(home) / ".config";
    } else {
        configHome = std::filesystem::temp_directory_path();
    }
    return configHome / "autostart" / "quorvane.desktop";
}

bool AutostartEntry::isEnabled() const {
    std::error_code error;
    // The error_code form makes a missing entry read as disabled instead of throwing.
    if (!std::filesystem::is_regular_file(entryFile_, error)) {
        return false;
    }
    if (::access(entryFile_.c_str(), R_OK) != 0) {
        return false;
    }
    try {
        // Each lookup opens the file anew. Only an exact "true" here, or an exact "false" below,
        // disables the entry; an absent key leaves it enabled.
        if (entryValue(entryFile_, "Hidden") == "true") {
            return false;
        }
        return entryValue(entryFile_, "X-GNOME-Autostart-enabled") != "false";
    } catch (const std::ios_base::failure&) {
        // An entry that cannot be read does not start anything either.
        return false;
    }
}

void AutostartEntry::registerEntry() const {
    if (executable_.empty()) {
        throw std::runtime_error("The path of the running program is unknown.");
    }
    const auto directory = entryFile_.parent_path();
    std::error_code error;
    // A directory that already exists is not an error.
    std::filesystem::create_directories(directory, error);
    if (error) {
        fail("Could not create", directory, error.value());
    }
    writeFileAtomically(entryFile_, desktopEntryText());
}

void AutostartEntry::unregisterEntry() const {
    // An entry already missing counts as removed, so unregistering twice succeeds.
    if (::unlink(entryFile_.c_str()) != 0 && errno != ENOENT) {
        fail("Could not remove", entryFile_, errno);
    }
}

std::string AutostartEntry::desktopEntryText() const {
    return std::string(desktopEntryGroup) +
           "\n"
           "Type=Application\n"
           "Name=Quorvane\n"
           "Comment=Turns rough drafts into production-quality prompts\n"
           "Exec=" +
           quotedExecArgument(executable_.string()) +
           "\n"
           "Icon=quorvane\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::string AutostartEntry::quotedExecArgument(const std::string& path) {
    std::string out = "\"";
    for (const char c : path) {
        // Inside the quoted Exec argument, these four characters take a backslash, which the
        // string escaping then doubles: a path "/opt/a$b" is written as "/opt/a\\$b". A '%' is
        // doubled so it is not read as a field code.
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            appendStringEscaped(out, '\\');
        }
        if (c == '%') {
            out += "%%";
            continue;
        }
        appendStringEscaped(out, c);
    }
    out += '"';
    return out;
}

} // namespace quorvane
