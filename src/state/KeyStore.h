// API keys, one per provider, in one AES-GCM sealed file ("keys.enc") under
// the user's data directory, so that reading or saving a key never prompts.
// Nothing is cached: every call reads the file afresh, and a copy of a store
// is as good as the original on any thread. Every change reads, changes and
// writes the file under its lock, so two processes saving keys at once keep
// both.
#pragma once

#include "DeviceKey.h"
#include "engine/ProviderID.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

class KeyStore {
public:
    static constexpr std::string_view fileName = "keys.enc";
    // Where a key is missing because the file of the saved keys is there but cannot be opened.
    static constexpr std::string_view unopenableMessage =
        "Your saved API keys could not be opened (saved on another computer, or damaged). Enter "
        "the key again in Settings.";
    // Why a key is not saved.
    static constexpr std::string_view refusedKeyMessage =
        "This key contains characters an API key never has.";

    // Creates the directory (and missing parents, mode 0700) when absent,
    // ignoring failures. Without a directory the default location is used.
    explicit KeyStore(std::optional<std::filesystem::path> directory = std::nullopt,
                      DeviceKey deviceKey = DeviceKey());

    // $XDG_DATA_HOME/Quorvane, else ~/.local/share/Quorvane; nothing when
    // neither the environment nor the user database names a home.
    static std::optional<std::filesystem::path> defaultDirectory();

    // Empty when there is no directory to keep the file in: such a store
    // reads as no keys and fails every save.
    const std::filesystem::path& fileURL() const { return fileURL_; }

    // The stored key, trimmed; nothing when absent or blank.
    std::optional<std::string> key(ProviderID id) const;

    // One reading of the file for one provider.
    struct Lookup {
        std::optional<std::string> key;
        // A key file is there whose keys cannot be read (sealed on another machine, damaged,
        // or not to be opened at all).
        bool savedKeysUnreadable = false;
    };
    Lookup lookUp(ProviderID id) const;

    // Whether the key, once trimmed, is one to store: no control characters and no white
    // space inside it, which no API key has, and which a service would only refuse later.
    static bool isAcceptable(std::string_view key);

    // Stores the trimmed key, or removes the entry when it trims to nothing,
    // and rewrites the file either way. False when the file was not written,
    // and when the key is not acceptable (nothing is written then).
    bool setKey(std::string_view key, ProviderID id) const;
    // Removes the provider's entry and rewrites the file.
    bool removeKey(ProviderID id) const;

    // Opens the files that saves set aside because they could not be opened then, and takes
    // their keys back for every provider that has none now: a key saved since is kept. A file
    // whose keys are taken back is removed; one that still does not open stays. The number of
    // keys taken back.
    std::size_t recoverSetAside() const;

private:
    using Dictionary = std::map<std::string, std::string>;
    enum class FileState { absent, opened, unreadable };

    struct Reading {
        Dictionary dictionary;
        FileState state = FileState::absent;
    };
    Reading load() const;
    // Reads the file at path without telling anyone why it did not open.
    Reading readBox(const std::filesystem::path& path) const;
    // Reads, changes and writes the file under its lock. change returns false to write nothing.
    bool change(const std::function<bool(Dictionary&)>& apply) const;
    bool keepUnreadableFile() const;
    bool write(const Dictionary& dictionary) const;
    std::filesystem::path lockFile() const;
    std::vector<std::filesystem::path> setAsideFiles() const;
    std::optional<Dictionary> openBox(std::span<const std::uint8_t> box) const;
    std::optional<std::vector<std::uint8_t>> sealBox(const Dictionary& dictionary) const;
    // Logs why the file cannot be read, once for as long as it stays the same reason.
    void reportUnreadable(const std::string& reason) const;

    // What the copies of one store last logged about a file they cannot read.
    struct Reported;

    std::filesystem::path fileURL_;
    DeviceKey deviceKey_;
    std::shared_ptr<Reported> reported_;
};

} // namespace quorvane
