/*
 * Lays a JSON value out on one line by walking objects and arrays recursively, and leaves strings,
 * keys and the other scalars to nlohmann's dump. Only floats are formatted here, so integers keep
 * all their digits.
 */
#include "main/Json.h"

#include <cmath>
#include <cstdio>

namespace runner {

namespace {

std::string scalarText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void write(const Json& value, std::string& out) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ", ";
                // The key goes through dump too, which adds the quotes and escapes.
                out += scalarText(Json(key));
                out += ": ";
                write(member, out);
                first = false;
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& element : value) {
                if (!first) out += ", ";
                write(element, out);
                first = false;
            }
            out += ']';
            break;
        }
        case Json::value_t::number_float: {
            // The library writes the shortest round-trip digits (up to 17); a state line keeps six.
            const double number = value.get<double>();
            // printf would write nan or inf, which JSON does not have.
            if (!std::isfinite(number)) {
                out += "null";
                break;
            }
            char buffer[32];
            // 0.1f held as a double prints as 0.1, and 1234567.0 as 1.23457e+06.
            std::snprintf(buffer, sizeof buffer, "%.6g", number);
            out += buffer;
            break;
        }
        default:
            out += scalarText(value);
    }
}

}  // namespace

Json jsonNumber(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

bool isPrintableUtf8(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    // dump() in its default strict mode throws type_error on invalid UTF-8, so it serves as the
    // check; the text it makes is dropped.
    try {
        (void)Json(text).dump();
    } catch (const Json::type_error&) {
        return false;
    }
    return true;
}

std::string jsonLine(const Json& value) {
    std::string line;
    write(value, line);
    return line;
}

}  // namespace runner
