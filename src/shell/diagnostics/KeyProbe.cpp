/*
 * Writes a diagnostic report about API key storage, then hands control back through the context's
 * terminate callback. It first round-trips a marker key through a KeyStore in a scratch directory
 * under the temp folder, checking the stored file's bytes for the marker in the clear and
 * reporting the file's size and permissions. It then writes one line per provider that has
 * environment variable names, saying where that provider's key would come from.
 */
#include "KeyProbe.h"

#include "ReportWriter.h"
#include "engine/EnumTraits.h"
#include "engine/ProviderID.h"
#include "state/AppState.h"
#include "state/DeviceKey.h"
#include "state/KeyStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quorvane {

namespace {

// A fixed marker written as a key; its only use is to be searched for in the stored file's bytes.
constexpr std::string_view probeKey = "sk-turnabout-qpm";

std::string valueOrNil(const std::optional<std::string>& value) {
    return value.value_or("nil");
}

std::string fileBytes(const std::filesystem::path& file) {
    // A missing or unreadable file gives an empty string, so the report then shows bytes=0.
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::string octalPermissions(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status)) {
        return "nil";
    }
    // Masks to the permission bits and prints them in octal; owner read and write only prints 600.
    const auto bits = static_cast<unsigned>(status.permissions() & std::filesystem::perms::mask);
    char text[8];
    std::snprintf(text, sizeof text, "%o", bits);
    return text;
}

bool hostIdentifierNonZero() {
    const auto bytes = DeviceKey().hostUUID();
    return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte != 0; });
}

std::string cryptoReport() {
    std::error_code ignored;
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path(ignored) / "thrim-crypto";
    const std::filesystem::path file = directory / std::string(KeyStore::fileName);

    // preRead shows what an earlier run left behind. Each read and the write construct their own
    // KeyStore on the same directory.
    const auto preRead = KeyStore(directory).key(ProviderID::openAI);
    KeyStore(directory).setKey(probeKey, ProviderID::openAI);
    const auto freshRead = KeyStore(directory).key(ProviderID::openAI);

    const std::string bytes = fileBytes(file);
    const bool leaks = bytes.find(probeKey) != std::string::npos;
    return "CRYPTO hostUUIDnonzero=" + ReportWriter::boolean(hostIdentifierNonZero()) +
           " preRead=" + valueOrNil(preRead) + " freshRead=" + valueOrNil(freshRead) +
           " ciphertextLeaksPlaintext=" + ReportWriter::boolean(leaks) +
           " bytes=" + std::to_string(bytes.size()) + " perms=" + octalPermissions(file) + "\n";
}

// Saved keys that do not open count as none here, as no key reaches a request from them.
std::string keySource(const AppState& state, ProviderID id) {
    switch (state.keySource(id)) {
    case KeySource::stored:
        return "stored";
    case KeySource::environment:
        return "environment";
    case KeySource::none:
    // Unreadable saved keys are reported as none.
    case KeySource::unreadable:
        return "none";
    }
    return "none";
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ",") + name;
    }
    return text;
}

} // namespace

void KeyProbe::run(const DiagnosticContext& context) {
    ReportWriter::write(cryptoReport());
    for (const auto& [id, raw] : EnumTraits<ProviderID>::cases) {
        const auto& names = environmentVariableNames(id);
        // Providers without environment variable names get no line.
        if (names.empty()) {
            continue;
        }
        ReportWriter::write("KEY " + std::string(raw) + ": " + keySource(context.state, id) +
                            " [vars=" + joined(names) + "]\n");
    }
    context.terminate();
}

} // namespace quorvane
