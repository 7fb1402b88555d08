/*
 * Turns option values into checked numbers and text and applies them while walking argv. Each
 * registering call wraps its target in a Reader that parses, range-checks and only then stores,
 * and appends it with the option's name. parse looks each argument up by name, hands the next
 * argument to its Reader and stops at the first refusal. Values stored before a later refusal stay
 * stored.
 */
#include "command_line.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ot::tool {

bool parseNumber(std::string_view text, double* out) {
    const char* end = text.data() + text.size();
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars reads without locale and stops at the first character it cannot use, so for 1,5
    // ptr stops at the comma; 1e999 gives result_out_of_range; nan and inf parse but fail
    // isfinite; a leading + or space is not accepted.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

bool parseInteger(std::string_view text, int32_t* out) {
    const char* end = text.data() + text.size();
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return false;
    *out = value;
    return true;
}

CommandLine& CommandLine::text(std::string_view name, std::string* out) {
    return value(name, [out](std::string_view v) {
        *out = v;
        return true;
    });
}

CommandLine& CommandLine::number(std::string_view name, double* out, double min, double max) {
    return value(name, [out, min, max](std::string_view v) {
        double n = 0.0;
        if (!parseNumber(v, &n) || n < min || n > max) return false;
        *out = n;
        return true;
    });
}

CommandLine& CommandLine::integer(std::string_view name, int32_t* out, int32_t min, int32_t max) {
    return value(name, [out, min, max](std::string_view v) {
        int32_t n = 0;
        if (!parseInteger(v, &n) || n < min || n > max) return false;
        *out = n;
        return true;
    });
}

CommandLine& CommandLine::oneOf(std::string_view name, int32_t* out, std::initializer_list<int32_t> allowed) {
    // The allowed values are copied into the lambda because an initializer_list does not keep its
    // elements alive after the call returns.
    return value(name, [out, list = std::vector<int32_t>(allowed)](std::string_view v) {
        int32_t n = 0;
        if (!parseInteger(v, &n) || std::find(list.begin(), list.end(), n) == list.end()) return false;
        *out = n;
        return true;
    });
}

CommandLine& CommandLine::value(std::string_view name, Reader read) {
    options_.push_back({std::string(name), std::move(read), nullptr});
    return *this;
}

CommandLine& CommandLine::flag(std::string_view name, std::function<void()> seen) {
    options_.push_back({std::string(name), nullptr, std::move(seen)});
    return *this;
}

CommandLine::Result CommandLine::parse(int argc, const char* const* argv, std::string* error) const {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return Result::Help;
        const auto option =
            std::find_if(options_.begin(), options_.end(), [&](const Option& o) { return o.name == arg; });
        if (option == options_.end()) {
            *error = "unknown option " + std::string(arg);
            return Result::Error;
        }
        if (!option->read) {
            option->seen();
            continue;
        }
        if (i + 1 >= argc) {
            *error = "missing value after " + std::string(arg);
            return Result::Error;
        }
        // The next argument is taken as the value whatever it looks like, so --text --help stores
        // --help instead of asking for help.
        const std::string_view value = argv[++i];
        if (!option->read(value)) {
            *error = "bad value for " + std::string(arg) + ": " + std::string(value);
            return Result::Error;
        }
    }
    return Result::Ok;
}

}  // namespace ot::tool
