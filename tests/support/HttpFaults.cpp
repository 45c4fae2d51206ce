/*
 * Supplies the fault fixtures that HTTP tests aim at the provider parsers. One part is a catalogue
 * of named response bodies that are empty, are not JSON, are cut short, nest very deep or run very
 * large. The other part is a pair of loopback-server handlers: one drops the connection partway
 * through a body, and the other answers with a chosen status and body. The catalogue is built on
 * the first call and every later call gets the same vector.
 */
#include "HttpFaults.h"

namespace quorvane::test {

namespace {

// Joins count copies of piece. Reserving the full length first means the 100000-fold repeat below
// grows the string in a single allocation.
std::string repeated(const std::string& piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

std::vector<MalformedBody> buildBodies() {
    // 2u << 20 is 2,097,152, so each huge body is that many filler characters plus its short JSON
    // prefix or suffix.
    const std::size_t deep = 100000;
    const std::size_t hugeSize = 2u << 20;
    return {
        {"empty", ""},
        {"plainText", "upstream connect error"},
        {"html", "<html><body>OK</body></html>"},
        {"jsonNull", "null"},
        {"jsonNumber", "42"},
        {"topLevelArray", "[]"},
        {"emptyObject", "{}"},
        {"truncated", R"({"choices":[{"message":{"content":"half)"},
        {"unbalanced", R"({"content":[{"type":"text","text":"x"}])"},
        {"binary", std::string("\x00\xFF\xFE{\x01\x02", 6)},
        // Ill-formed UTF-8 where there is no JSON to mend either.
        {"illFormedUtf8", "{\"content\":[{\"type\":\"text\",\"text\":\"\xC3\x28\"}],"
                          "\"choices\":[{\"message\":{\"content\":\"\xC3\x28"},
        {"deepArrays", std::string(deep, '[') + std::string(deep, ']')},
        {"deepObjects", repeated("{\"content\":", deep) + "1" + std::string(deep, '}')},
        {"deepInsideTheRightShape", R"({"choices":[{"message":{"content":)" +
                                        std::string(deep, '[') + std::string(deep, ']') + "}}]}"},
        {"hugeUnterminatedString",
         R"({"content":[{"type":"text","text":")" + std::string(hugeSize, 'a')},
        // Well-formed, with every list the providers read present but holding nothing they read.
        {"hugeValidButEmpty", R"({"choices":[],"content":[],"data":[{}],"padding":")" +
                                  std::string(hugeSize, 'p') + "\"}"},
    };
}

} // namespace

const std::vector<MalformedBody>& malformedBodies() {
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so callers may keep the returned reference.
    static const std::vector<MalformedBody> bodies = buildBodies();
    return bodies;
}

LoopbackServer::Handler closingMidBody() {
    return [](const httplib::Request&, httplib::Response& response) {
        response.status = 200;
        // The response announces 1024 bytes, but the provider returns false without writing any. A
        // false return makes cpp-httplib abandon the response, so the client sees the connection
        // end with no body.
        response.set_content_provider(
            1024, "application/json",
            [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    };
}

LoopbackServer::Handler replyWith(int status, std::string body) {
    // The body is moved into the capture once, and each request this handler serves is answered
    // with it and the given status.
    return [status, body = std::move(body)](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, "application/json");
    };
}

} // namespace quorvane::test
