#include "KeyStore.h"

#include "engine/Log.h"
#include "engine/Text.h"
#include "platform/crypto/AesGcm.h"
#include "platform/files/FileLock.h"
#include "platform/files/PrivateFile.h"
#include "platform/files/UserDirectories.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

namespace quorvane {

namespace {

// Far beyond seven keys of any length a key field takes, so a file this large
// is not one we wrote; reading stops here instead of taking all memory.
constexpr std::size_t maximumFileSize = 1 << 20;
constexpr auto tooLarge = "larger than 1 MiB, far more than a key file holds";

constexpr auto decryptFailed = "KeyStore: decrypt failed (corrupt, or written on another machine)";
constexpr std::string_view setAsideSuffix = ".unreadable";

std::span<const std::uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The place of a set-aside file among the others: "keys.enc.unreadable" is the first, and
// "keys.enc.unreadable-N" the Nth; nothing for any other name.
std::optional<int> setAsideNumber(std::string_view name) {
    const std::string first = std::string(KeyStore::fileName) + std::string(setAsideSuffix);
    if (!name.starts_with(first)) {
        return std::nullopt;
    }
    name.remove_prefix(first.size());
    if (name.empty()) {
        return 1;
    }
    int number = 0;
    if (name.size() < 2 || name[0] != '-' ||
        std::from_chars(name.data() + 1, name.data() + name.size(), number).ptr !=
            name.data() + name.size()) {
        return std::nullopt;
    }
    return number;
}

} // namespace

struct KeyStore::Reported {
    std::mutex mutex;
    std::string reason;
};

KeyStore::KeyStore(std::optional<std::filesystem::path> directory, DeviceKey deviceKey)
    : deviceKey_(std::move(deviceKey))
    , reported_(std::make_shared<Reported>()) {
    if (!directory) {
        directory = defaultDirectory();
    }
    if (!directory || directory->empty()) {
        return;
    }
    PrivateFile::createPrivateDirectories(*directory);
    fileURL_ = *directory / fileName;
}

std::optional<std::filesystem::path> KeyStore::defaultDirectory() {
    if (auto data = UserDirectories::dataHome()) {
        return *data / "Quorvane";
    }
    return std::nullopt;
}

std::optional<std::string> KeyStore::key(ProviderID id) const {
    return lookUp(id).key;
}

KeyStore::Lookup KeyStore::lookUp(ProviderID id) const {
    const Reading reading = load();
    Lookup result;
    result.savedKeysUnreadable = reading.state == FileState::unreadable;
    const auto entry = reading.dictionary.find(std::string(rawValue(id)));
    if (entry == reading.dictionary.end()) {
        return result;
    }
    if (std::string key = Text::trimmed(entry->second); !key.empty()) {
        result.key = std::move(key);
    }
    return result;
}

bool KeyStore::isAcceptable(std::string_view key) {
    return !Text::containsControlOrSpace(Text::trimmed(key));
}

bool KeyStore::setKey(std::string_view key, ProviderID id) const {
    const std::string trimmed = Text::trimmed(key);
    if (!isAcceptable(trimmed)) {
        Log::app().error("KeyStore: the key for {} is not saved: it contains characters an API "
                         "key never has",
                         rawValue(id));
        return false;
    }
    if (trimmed.empty()) {
        return removeKey(id);
    }
    return change([&](Dictionary& dictionary) {
        dictionary[std::string(rawValue(id))] = trimmed;
        return true;
    });
}

bool KeyStore::removeKey(ProviderID id) const {
    return change([&](Dictionary& dictionary) {
        dictionary.erase(std::string(rawValue(id)));
        return true;
    });
}

std::size_t KeyStore::recoverSetAside() const {
    const auto files = setAsideFiles();
    if (files.empty()) {
        return 0;
    }
    std::size_t taken = 0;
    std::vector<std::filesystem::path> opened;
    const bool written = change([&](Dictionary& dictionary) {
        for (const auto& file : files) {
            const Reading kept = readBox(file);
            if (kept.state != FileState::opened) {
                continue;
            }
            opened.push_back(file);
            for (const auto& [name, key] : kept.dictionary) {
                auto& current = dictionary[name];
                if (Text::trimmed(current).empty() && !Text::trimmed(key).empty()) {
                    current = key;
                    ++taken;
                }
            }
        }
        return taken > 0;
    });
    if (taken > 0 && !written) {
        return 0;
    }
    for (const auto& file : opened) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    if (!opened.empty()) {
        Log::app().log("KeyStore: {} key files kept aside open again; {} keys taken back",
                       opened.size(), taken);
    }
    return taken;
}

KeyStore::Reading KeyStore::load() const {
    return readBox(fileURL_);
}

KeyStore::Reading KeyStore::readBox(const std::filesystem::path& path) const {
    Reading reading;
    if (path.empty()) {
        return reading;
    }
    // Without blocking: a FIFO or a device in the file's place is refused before anything is
    // read from it, and a file far too large is not read whole.
    const auto box = PrivateFile::read(path, maximumFileSize);
    const bool current = path == fileURL_;
    using Outcome = PrivateFile::Contents::Outcome;
    switch (box.outcome) {
    case Outcome::read:
        if (auto dictionary = openBox(asBytes(box.bytes))) {
            reading.dictionary = std::move(*dictionary);
            reading.state = FileState::opened;
            if (current) {
                reportUnreadable({});
            }
            return reading;
        }
        break;
    case Outcome::absent:
        if (current) {
            reportUnreadable({});
        }
        return reading;
    case Outcome::tooLarge:
        reading.state = FileState::unreadable;
        if (current) {
            reportUnreadable(tooLarge);
        }
        return reading;
    case Outcome::notRegular:
        reading.state = FileState::unreadable;
        if (current) {
            reportUnreadable("not a regular file");
        }
        return reading;
    case Outcome::linkToAnotherUser:
        reading.state = FileState::unreadable;
        if (current) {
            reportUnreadable("a link to a file of another user");
        }
        return reading;
    case Outcome::unopenable:
    case Outcome::failed:
        reading.state = FileState::unreadable;
        if (current) {
            reportUnreadable(box.error.message());
        }
        return reading;
    }
    // Read, but not a box that opens here.
    reading.state = FileState::unreadable;
    if (current) {
        Log::app().error("{}", decryptFailed);
    }
    return reading;
}

void KeyStore::reportUnreadable(const std::string& reason) const {
    std::lock_guard lock(reported_->mutex);
    if (reported_->reason == reason) {
        return;
    }
    reported_->reason = reason;
    if (!reason.empty()) {
        Log::app().error("KeyStore: cannot read {} ({}); its keys are not used, and the next save "
                         "keeps it beside the new file",
                         fileURL_.string(), reason);
    }
}

bool KeyStore::change(const std::function<bool(Dictionary&)>& apply) const {
    if (fileURL_.empty()) {
        Log::app().error("KeyStore save failed: {}",
                         std::make_error_code(std::errc::no_such_file_or_directory).message());
        return false;
    }
    // Read, change and write take turns with every other process: a change applied to a copy
    // read before another process's save would undo it. A temporary found under the lock
    // belongs to no save under way: a killed save left it, with a whole sealed copy of the old
    // keys in it.
    const FileLock lock(lockFile());
    if (!lock.held()) {
        Log::app().error("KeyStore save failed: {}", lock.error().message());
        return false;
    }
    PrivateFile::removeStaleTemporaries(fileURL_);
    Reading current = load();
    if (!apply(current.dictionary)) {
        return false;
    }
    if (current.state == FileState::unreadable && !keepUnreadableFile()) {
        return false;
    }
    return write(current.dictionary);
}

std::filesystem::path KeyStore::lockFile() const {
    return fileURL_.parent_path() / ("." + fileURL_.filename().string() + ".lock");
}

std::vector<std::filesystem::path> KeyStore::setAsideFiles() const {
    std::vector<std::pair<int, std::filesystem::path>> found;
    std::error_code error;
    if (fileURL_.empty()) {
        return {};
    }
    for (const auto& entry : std::filesystem::directory_iterator(fileURL_.parent_path(), error)) {
        if (const auto number = setAsideNumber(entry.path().filename().string())) {
            found.emplace_back(*number, entry.path());
        }
    }
    // The latest first: its keys were saved after those of the earlier ones.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::filesystem::path> files;
    files.reserve(found.size());
    for (auto& [number, path] : found) {
        files.push_back(std::move(path));
    }
    return files;
}

// A file we cannot open may still open later (a machine id that comes back,
// a restored backup, permissions put right), so the save that replaces it
// first moves it aside instead of destroying the keys in it; the next start
// tries it again (recoverSetAside). When it cannot be moved, nothing is saved.
bool KeyStore::keepUnreadableFile() const {
    std::error_code error;
    std::filesystem::path kept = fileURL_;
    kept += setAsideSuffix;
    for (int attempt = 2; std::filesystem::exists(kept, error) && !error; ++attempt) {
        kept = fileURL_;
        kept += std::string(setAsideSuffix) + "-" + std::to_string(attempt);
    }
    if (!error) {
        std::filesystem::rename(fileURL_, kept, error);
    }
    if (error) {
        Log::app().error("KeyStore save failed: {}", error.message());
        return false;
    }
    Log::app().log("KeyStore: kept the unreadable key file as {}", kept.filename().string());
    return true;
}

bool KeyStore::write(const Dictionary& dictionary) const {
    const auto box = sealBox(dictionary);
    if (!box) {
        Log::app().error("KeyStore: encryption failed");
        return false;
    }
    if (const std::error_code error = PrivateFile::writeAtomically(fileURL_, asText(*box))) {
        Log::app().error("KeyStore save failed: {}", error.message());
        return false;
    }
    return true;
}

std::optional<KeyStore::Dictionary> KeyStore::openBox(std::span<const std::uint8_t> box) const {
    if (box.size() < AesGcm::minimumBoxSize || box.size() > maximumFileSize) {
        return std::nullopt;
    }
    const auto key = deviceKey_.derive();
    if (!key) {
        return std::nullopt;
    }
    const auto plaintext = AesGcm::open(key->bytes(), box);
    if (!plaintext) {
        return std::nullopt;
    }
    const auto json = nlohmann::json::parse(plaintext->data(),
                                            plaintext->data() + plaintext->size(), nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    // All or nothing: one member that is not text rejects the whole file.
    Dictionary dictionary;
    for (const auto& [name, value] : json.items()) {
        if (!value.is_string()) {
            return std::nullopt;
        }
        dictionary.emplace(name, value.get<std::string>());
    }
    return dictionary;
}

std::optional<std::vector<std::uint8_t>> KeyStore::sealBox(const Dictionary& dictionary) const {
    std::string text;
    try {
        text = nlohmann::json(dictionary).dump();
    } catch (const nlohmann::json::exception&) {
        // Keys that are not valid UTF-8 cannot be encoded.
        return std::nullopt;
    }
    // A box the next load would refuse as too large is not written at all.
    if (text.size() + AesGcm::minimumBoxSize > maximumFileSize) {
        SecretBytes::cleanse(text.data(), text.size());
        return std::nullopt;
    }
    const SecretBytes plaintext(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    SecretBytes::cleanse(text.data(), text.size());
    const auto key = deviceKey_.derive();
    if (!key) {
        return std::nullopt;
    }
    return AesGcm::seal(key->bytes(), plaintext.bytes());
}

} // namespace quorvane
