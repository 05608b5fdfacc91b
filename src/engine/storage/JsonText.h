// Parsing JSON text from files and the network with a bound on nesting depth.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Far deeper than any file the game writes or ships (scene trees nest a few dozen levels), and
// shallow enough that every reader walking a document recursively stays well within its stack.
inline constexpr int kMaxJsonDepth = 256;

// Empty when no array or object in `text` nests deeper than `maxDepth`; otherwise the reason.
// A linear scan that respects strings and escapes, so it costs far less than the parse.
std::string JsonNestingProblem(std::string_view text, int maxDepth = kMaxJsonDepth);

// Parses `text` without exceptions; a discarded value with `error` set when the text is not
// JSON or nests deeper than kMaxJsonDepth. Works for nlohmann::json and ordered_json.
template <class J = nlohmann::json>
J ParseJson(std::string_view text, std::string& error) {
    error = JsonNestingProblem(text);
    if (!error.empty()) return J(J::value_t::discarded);
    try {
        J doc = J::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) error = "not valid JSON";
        return doc;
    } catch (const std::bad_alloc&) {
        error = "out of memory while reading it";
        return J(J::value_t::discarded);
    }
}

}  // namespace engine
