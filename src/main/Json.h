#pragma once
// The runner's state lines as JSON values: nlohmann's ordered JSON keeps keys in the order they
// are added and escapes every string, so each line is valid JSON by construction; the line
// writer only lays it out and rounds floats.

#include <string>

#include <nlohmann/json.hpp>

namespace runner {

using Json = nlohmann::ordered_json;

/// A float for a state line: null when not finite.
Json jsonNumber(double value);
/// True when `text` is valid UTF-8 without control characters, so it prints as itself.
bool isPrintableUtf8(const std::string& text);
/// `value` on one line: ", " between members, ": " after keys, floats with up to 6 significant
/// decimals (as printf's %.6g), strings escaped by nlohmann. Invalid UTF-8 in a string (which the
/// runner refuses at input) prints as U+FFFD and never breaks the line.
std::string jsonLine(const Json& value);

}  // namespace runner
