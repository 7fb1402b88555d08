// Reading a tool's command line: options with one value each and switches without, every value
// checked as it is read, so that a value the tool cannot use is refused before any work starts.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace ot::tool {

// A whole text as a finite number, locale-independent; false (leaving *out alone) for anything
// else, "nan" and "inf" among it.
bool parseNumber(std::string_view text, double* out);
bool parseInteger(std::string_view text, int32_t* out);

// The least number above zero, for options that must be positive.
inline constexpr double kAboveZero = std::numeric_limits<double>::denorm_min();
inline constexpr double kUnbounded = std::numeric_limits<double>::max();

class CommandLine {
public:
    // Takes the option's value; false when the value cannot be used.
    using Reader = std::function<bool(std::string_view)>;

    CommandLine& text(std::string_view name, std::string* out);
    // A finite number within [min, max].
    CommandLine& number(std::string_view name, double* out, double min = -kUnbounded, double max = kUnbounded);
    // A whole number within [min, max].
    CommandLine& integer(std::string_view name, int32_t* out, int32_t min, int32_t max);
    // A whole number out of a list.
    CommandLine& oneOf(std::string_view name, int32_t* out, std::initializer_list<int32_t> allowed);
    CommandLine& value(std::string_view name, Reader read);
    // An option without a value.
    CommandLine& flag(std::string_view name, std::function<void()> seen);

    enum class Result { Ok, Help, Error };
    // Reads argv[1..] in order. Help for --help or -h; Error with *error ("missing value after
    // --lon", "unknown option --x", "bad value for --lon: nan") at the first fault.
    Result parse(int argc, const char* const* argv, std::string* error) const;

private:
    struct Option {
        std::string name;
        Reader read;                  // null for a flag
        std::function<void()> seen;   // flags only
    };
    std::vector<Option> options_;
};

}  // namespace ot::tool
