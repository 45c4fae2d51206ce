/*
 * Turns typed getters and setters into JSON values and hands them to a DefaultsDomain, which does
 * the reading, locking and saving. Each getter goes through Storage::read, which visits the key
 * under the domain's mutex and turns an absent key into an empty optional. Each setter first makes
 * its key (and a string value) valid UTF-8, so the keys in memory are the ones a save writes. Byte
 * data travels as a one-member object holding strict base64, encoded and decoded here. openDomain
 * keeps one domain per normalized absolute path, so every object opened on a file shares its
 * values and pending changes.
 */
#include "UserDefaults.h"

#include "DefaultsDomain.h"
#include "platform/files/UserDirectories.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <mutex>

namespace quorvane {

namespace {

using Json = nlohmann::json;

// Data is an object with this single member; dataFrom refuses an object with any other member, so
// such an object is never read as data.
constexpr std::string_view dataMember = "$data";
constexpr std::string_view base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs each three bytes into a 24-bit chunk and emits four 6-bit digits; for example "ab" (0x61
// 0x62) becomes the chunk 0x616200 and encodes as "YWI=".
std::string encodeBase64(std::string_view bytes) {
    std::string out;
    // (n + 2) / 3 * 4 is the padded length; 4 bytes take two groups, so 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto chunk = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]))
                               << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += base64Alphabet[chunk >> 18 & 0x3F];
        out += base64Alphabet[chunk >> 12 & 0x3F];
        out += base64Alphabet[chunk >> 6 & 0x3F];
        out += base64Alphabet[chunk & 0x3F];
    }
    // Zero, one or two bytes are left after the whole groups.
    const std::size_t rest = bytes.size() - i;
    if (rest == 0) {
        return out;
    }
    std::uint32_t chunk = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) {
        chunk |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    }
    out += base64Alphabet[chunk >> 18 & 0x3F];
    out += base64Alphabet[chunk >> 12 & 0x3F];
    // One leftover byte yields two digits and "=="; two leftover bytes yield three digits and one
    // "=".
    out += rest == 2 ? base64Alphabet[chunk >> 6 & 0x3F] : '=';
    out += '=';
    return out;
}

// Gives the character's index in the alphabet, or -1 for any other character, '=' included.
int base64Digit(char c) {
    const auto position = base64Alphabet.find(c);
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

// Strict: padded to a multiple of four, padding only at the end, nothing
// outside the alphabet. Anything else is not data.
std::optional<std::string> decodeBase64(std::string_view text) {
    // A length that is not a multiple of four cannot be padded base64; the empty string passes and
    // decodes to no bytes.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        // Only the last one or two characters can be padding; a third '=' before them fails as an
        // ordinary digit below.
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t chunk = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // Only the padding positions of the last group count as zero; an '=' anywhere else
            // reaches base64Digit and makes the whole text not data.
            const bool padded = last && j >= 4 - padding;
            const int digit = padded ? 0 : base64Digit(text[i + j]);
            if (digit < 0) {
                return std::nullopt;
            }
            chunk = chunk << 6 | static_cast<std::uint32_t>(digit);
        }
        out += static_cast<char>(chunk >> 16 & 0xFF);
        // Padding of two leaves one byte from the last group and padding of one leaves two, so
        // "YWI=" decodes back to 0x61 0x62.
        if (!last || padding < 2) {
            out += static_cast<char>(chunk >> 8 & 0xFF);
        }
        if (!last || padding < 1) {
            out += static_cast<char>(chunk & 0xFF);
        }
    }
    return out;
}

// Strict: one member, "$data", holding base64; anything else is not data.
std::optional<std::string> dataFrom(const Json& value) {
    // An object with a second member, even beside "$data", is some other value and not data.
    if (!value.is_object() || value.size() != 1) {
        return std::nullopt;
    }
    const auto encoded = value.find(std::string(dataMember));
    if (encoded == value.end() || !encoded->is_string()) {
        return std::nullopt;
    }
    return decodeBase64(encoded->get_ref<const std::string&>());
}

Json dataJson(std::string_view bytes) {
    Json value = Json::object();
    value[std::string(dataMember)] = encodeBase64(bytes);
    return value;
}

// Text that is not valid UTF-8 cannot go into a JSON file; it is kept with
// replacement characters, in memory as on disk, so both always agree.
std::string sanitizedUTF8(std::string_view text) {
    // Dumping with the replace handler writes U+FFFD for each byte that is not valid UTF-8;
    // parsing the dump back gives the repaired string.
    const Json value = std::string(text);
    return Json::parse(value.dump(-1, ' ', false, Json::error_handler_t::replace))
        .get<std::string>();
}

// Empty when there is no home to keep settings in: they stay in memory then.
std::filesystem::path applicationFile(const std::filesystem::path& relative) {
    const auto config = UserDirectories::configHome();
    // An empty path makes the domain live in memory only, as openDomain handles below.
    return config ? *config / "Quorvane" / relative : std::filesystem::path();
}

// Every UserDefaults object opened on the same file shares one domain, so two
// of them never overwrite each other's changes.
std::shared_ptr<DefaultsDomain> openDomain(const std::filesystem::path& file) {
    // In-memory domains have no file to share, so each such object gets its own.
    if (file.empty()) {
        return std::make_shared<DefaultsDomain>(file);
    }
    static std::mutex registryMutex;
    static std::map<std::filesystem::path, std::weak_ptr<DefaultsDomain>> registry;

    std::error_code error;
    // absolute and lexically_normal give one key to different spellings of the same path, such as
    // a relative one or one with "." and ".." parts; symbolic links are not resolved here.
    auto identity = std::filesystem::absolute(file, error).lexically_normal();
    if (error) {
        // When the absolute form cannot be had, the path as given is the key.
        identity = file;
    }
    std::lock_guard lock(registryMutex);
    // Entries whose domain every owner has dropped are pruned on each open.
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    // operator[] inserts an empty weak_ptr for a new path; lock() on it gives null, and the slot
    // is filled below.
    if (auto open = registry[identity].lock()) {
        return open;
    }
    auto domain = std::make_shared<DefaultsDomain>(file);
    registry[identity] = domain;
    return domain;
}

// Gives messages for UserDefaults::Error values, so an error_code built by make_error_code prints
// text.
class DefaultsErrorCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "defaults"; }

    std::string message(int value) const override {
        switch (static_cast<UserDefaults::Error>(value)) {
        case UserDefaults::Error::readOnly:
            return "the settings file could not be read, so it is not replaced this run";
        case UserDefaults::Error::tooLarge:
            return "the settings file would be larger than 16 MiB";
        case UserDefaults::Error::notRegularFile:
            return "not a regular file";
        case UserDefaults::Error::linkToAnotherUser:
            return "a link to a file of another user";
        }
        return "unknown error";
    }
};

} // namespace

// Holds the domain behind a pointer so the header needs nothing of DefaultsDomain.
struct UserDefaults::Storage {
    std::filesystem::path file;
    std::shared_ptr<DefaultsDomain> domain;

    template <typename Read>
    auto read(std::string_view key, Read read) const {
        return domain->visit(key, [&](const Json* value) {
            // The lambda is called only with a value that exists; an absent key gives a
            // default-constructed result, an empty optional for each getter here.
            return value == nullptr ? decltype(read(*value))() : read(*value);
        });
    }
};

std::error_code make_error_code(UserDefaults::Error error) {
    static const DefaultsErrorCategory category;
    return {static_cast<int>(error), category};
}

void UserDefaults::setReporter(Reporter reporter) {
    DefaultsDomain::setReporter(std::move(reporter));
}

UserDefaults::UserDefaults(std::filesystem::path file)
    : storage_(std::make_unique<Storage>()) {
    // The domain sees the path as given; file() returns it unchanged.
    storage_->domain = openDomain(file);
    storage_->file = std::move(file);
}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard() {
    // A function-local static: built on the first call, once, even when several threads call at
    // the same time.
    static UserDefaults defaults(applicationFile("defaults.json"));
    return defaults;
}

std::unique_ptr<UserDefaults> UserDefaults::suite(std::string_view name) {
    // The two-character string_view puts the NUL byte into the searched set, which a plain literal
    // would end before.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return nullptr;
    }
    const auto file =
        applicationFile(std::filesystem::path("suites") / (std::string(name) + ".json"));
    return std::make_unique<UserDefaults>(file);
}

std::optional<bool> UserDefaults::boolValue(std::string_view key) const {
    return storage_->read(key, [](const Json& value) -> std::optional<bool> {
        if (!value.is_boolean()) {
            return std::nullopt;
        }
        return value.get<bool>();
    });
}

std::optional<std::int64_t> UserDefaults::integerValue(std::string_view key) const {
    return storage_->read(key, [](const Json& value) -> std::optional<std::int64_t> {
        // The library keeps a non-negative integer read from text as unsigned; one above the int64
        // maximum, such as 9223372036854775808, reads as absent.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(number);
        }
        // Floating-point numbers fail here, so 3.0 stored gives nothing.
        if (!value.is_number_integer()) {
            return std::nullopt;
        }
        return value.get<std::int64_t>();
    });
}

std::optional<double> UserDefaults::doubleValue(std::string_view key) const {
    return storage_->read(key, [](const Json& value) -> std::optional<double> {
        // Any number counts, so a stored integer 3 reads as 3.0.
        if (!value.is_number()) {
            return std::nullopt;
        }
        return value.get<double>();
    });
}

std::optional<std::string> UserDefaults::stringValue(std::string_view key) const {
    return storage_->read(key, [](const Json& value) -> std::optional<std::string> {
        if (!value.is_string()) {
            return std::nullopt;
        }
        return value.get<std::string>();
    });
}

std::optional<std::string> UserDefaults::dataValue(std::string_view key) const {
    return storage_->read(key, [](const Json& value) { return dataFrom(value); });
}

bool UserDefaults::contains(std::string_view key) const {
    return storage_->domain->visit(key, [](const Json* value) { return value != nullptr; });
}

std::error_code UserDefaults::setBool(std::string_view key, bool value) {
    return storage_->domain->set(sanitizedUTF8(key), value);
}

std::error_code UserDefaults::setInteger(std::string_view key, std::int64_t value) {
    return storage_->domain->set(sanitizedUTF8(key), value);
}

std::error_code UserDefaults::setDouble(std::string_view key, double value) {
    // JSON has no NaN or infinity; such a value would come back as null, so
    // the key is dropped instead of keeping a stale number.
    if (!std::isfinite(value)) {
        return remove(key);
    }
    return storage_->domain->set(sanitizedUTF8(key), value);
}

std::error_code UserDefaults::setString(std::string_view key, std::string_view value) {
    // The value is repaired too, so what is in memory matches what a later read of the file gives.
    return storage_->domain->set(sanitizedUTF8(key), sanitizedUTF8(value));
}

std::error_code UserDefaults::setData(std::string_view key, std::string_view bytes) {
    return storage_->domain->set(sanitizedUTF8(key), dataJson(bytes));
}

std::error_code UserDefaults::remove(std::string_view key) {
    return storage_->domain->erase(key);
}

std::error_code UserDefaults::copyValue(std::string_view from, std::string_view to) {
    return storage_->domain->copy(from, sanitizedUTF8(to));
}

std::error_code UserDefaults::edit(const std::function<bool(Editor&)>& change) {
    return storage_->domain->edit(change);
}

bool UserDefaults::Editor::contains(std::string_view key) const {
    return values_.values.contains(std::string(key));
}

std::optional<std::string> UserDefaults::Editor::dataValue(std::string_view key) const {
    const auto found = values_.values.find(std::string(key));
    // A key holding anything other than strict data gives nothing, as the getter does.
    return found == values_.values.end() ? std::nullopt : dataFrom(*found);
}

void UserDefaults::Editor::setData(std::string_view key, std::string_view bytes) {
    const std::string name = sanitizedUTF8(key);
    values_.values[name] = dataJson(bytes);
    // The domain uses touched to know which keys this edit changed, so only these are written over
    // what the file holds.
    values_.touched.insert(name);
}

void UserDefaults::Editor::remove(std::string_view key) {
    const std::string name(key);
    // Removing a key that is not there marks nothing, so it changes nothing in the file.
    if (values_.values.erase(name) > 0) {
        values_.touched.insert(name);
    }
}

void UserDefaults::Editor::copyValue(std::string_view from, std::string_view to) {
    const auto found = values_.values.find(std::string(from));
    if (found == values_.values.end()) {
        return;
    }
    // The value is copied out first, so copying a key onto itself still works.
    Json value = *found;
    const std::string name = sanitizedUTF8(to);
    values_.values[name] = std::move(value);
    values_.touched.insert(name);
}

bool UserDefaults::Editor::fits() const {
    // As the save writes it.
    return values_.values.dump(2).size() + 1 <= maximumFileSize;
}

void UserDefaults::removePersistentDomain() {
    storage_->domain->removeFile();
}

bool UserDefaults::isReadOnly() const {
    return storage_->domain->isReadOnly();
}

const std::filesystem::path& UserDefaults::file() const {
    return storage_->file;
}

} // namespace quorvane
