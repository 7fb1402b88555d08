// The message part of a log line. The format comes from our own code and is written as it is;
// every text value (%s, %c) may come from the user (a place name, a file path, an exception's
// text), so its control characters are written as escapes, and a long one is cut: a line feed
// in a value would start a forged line, a terminal escape would act on whoever reads the log,
// and a value of megabytes would be written again with every frame.
#include <sys/types.h>

#include <cctype>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "log_internal.hpp"
#include "ot/escaped_text.hpp"

namespace ot::logdetail {

namespace {

// One conversion printed on its own, with the arguments it takes.
template <typename... Values>
std::string printPiece(const std::string& spec, Values... values) {
    char small[128];
    const int length = std::snprintf(small, sizeof small, spec.c_str(), values...);
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < sizeof small) return std::string(small, static_cast<std::size_t>(length));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), spec.c_str(), values...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

std::string escapedValue(std::string_view value) {
    EscapedText escaped = escapeControls(value, kMaxValueBytes);
    if (escaped.cut) escaped.text += "… (gekürzt, " + std::to_string(value.size()) + " Bytes)";
    return escaped.text;
}

std::string formatMessage(const char* format, va_list args) {
    std::string out;
    const char* at = format;
    while (*at != '\0') {
        if (*at != '%') {
            const char* next = std::strchr(at, '%');
            if (!next) next = at + std::strlen(at);
            out.append(at, next);
            at = next;
            continue;
        }
        if (at[1] == '%') {
            out += '%';
            at += 2;
            continue;
        }
        const char* const start = at;
        std::string spec = "%";
        ++at;
        while (*at != '\0' && std::strchr("-+ #0'", *at)) spec += *at++;
        if (*at == '*') {
            spec += std::to_string(va_arg(args, int));  // a negative width means left-aligned, as "-"
            ++at;
        } else {
            while (std::isdigit(static_cast<unsigned char>(*at))) spec += *at++;
        }
        if (*at == '.') {
            ++at;
            if (*at == '*') {
                const int precision = va_arg(args, int);
                if (precision >= 0) spec += "." + std::to_string(precision);  // negative: as if none
                ++at;
            } else {
                spec += '.';
                while (std::isdigit(static_cast<unsigned char>(*at))) spec += *at++;
            }
        }
        std::string length;
        while (*at != '\0' && std::strchr("hljztLq", *at)) length += *at++;
        if (length == "q") length = "ll";
        const char conversion = *at;
        if (conversion == '\0') {
            out.append(start);
            break;
        }
        ++at;
        spec += length;
        spec += conversion;
        switch (conversion) {
            case 'd':
            case 'i':
                if (length == "l") out += printPiece(spec, va_arg(args, long));
                else if (length == "ll") out += printPiece(spec, va_arg(args, long long));
                else if (length == "j") out += printPiece(spec, va_arg(args, intmax_t));
                else if (length == "z") out += printPiece(spec, va_arg(args, ssize_t));
                else if (length == "t") out += printPiece(spec, va_arg(args, ptrdiff_t));
                else out += printPiece(spec, va_arg(args, int));
                break;
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                if (length == "l") out += printPiece(spec, va_arg(args, unsigned long));
                else if (length == "ll") out += printPiece(spec, va_arg(args, unsigned long long));
                else if (length == "j") out += printPiece(spec, va_arg(args, uintmax_t));
                else if (length == "z") out += printPiece(spec, va_arg(args, size_t));
                else if (length == "t") out += printPiece(spec, va_arg(args, ptrdiff_t));
                else out += printPiece(spec, va_arg(args, unsigned));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (length == "L") out += printPiece(spec, va_arg(args, long double));
                else out += printPiece(spec, va_arg(args, double));
                break;
            case 'c':
                if (length == "l") out += escapedValue(printPiece(spec, va_arg(args, wint_t)));
                else out += escapedValue(printPiece(spec, va_arg(args, int)));
                break;
            case 's':
                if (length == "l") out += escapedValue(printPiece(spec, va_arg(args, const wchar_t*)));
                else out += escapedValue(printPiece(spec, va_arg(args, const char*)));
                break;
            case 'p':
                out += printPiece(spec, va_arg(args, void*));
                break;
            case 'n':
                (void)va_arg(args, void*);  // a count written back is nothing a log line needs
                break;
            default:
                // Not a conversion this knows: the arguments can no longer be told apart, so the
                // rest of the format is written as it stands.
                out.append(start);
                return out;
        }
    }
    return out;
}

}  // namespace ot::logdetail
