#pragma once
// A minimal JSON writer for the runner's state lines.

#include <string>

namespace runner {

/// `text` as a quoted JSON string.
std::string jsonString(const std::string& text);
/// A float as JSON: finite values with up to 6 significant decimals, null otherwise.
std::string jsonNumber(double value);

}  // namespace runner
