#pragma once
// Text helpers of the search app: translation, cleaning, UTF-16 counting, formats and slugs.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

using OTJson = nlohmann::ordered_json;

// Translation of a German catalog key into the interface language.
using OTTranslator = std::function<std::string(std::string_view)>;

// Replaces the lookup behind OTLocal; without one, the catalog in the 2D edition's language is used.
void OTSetTranslator(OTTranslator translator);

// The text in the interface language; a translation that is not valid UTF-8 falls back to the German text.
// Safe from any thread.
std::string OTLocal(std::string_view german);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool OTIsValidUtf8(std::string_view text);

// Number of UTF-16 code units of well-formed UTF-8 text.
std::size_t OTUtf16Length(std::string_view utf8);

// True for the code points of the Unicode white-space and line-break set.
bool OTIsWhiteSpace(char32_t c);

// Text without leading and trailing white space and line breaks.
std::string OTTrim(std::string_view text);

// A string value trimmed; any other value (null, number, object) gives the empty string.
std::string OTText(const OTJson& value);
std::string OTText(const OTJson* value);

// Folder-name fragment of a place name: a-z, 0-9 and single hyphens, at most 42 characters, "ort" when empty.
std::string OTSlug(std::string_view name);

// One argument of OTFormat.
using OTFormatArg = std::variant<std::string, long long, unsigned long long, double>;

// Fills a format holding %@, %ld, %lu, %.Nf (also with positions such as %1$@) and %%.
// Numbers never use the locale: the decimal separator is always a point.
std::string OTFormat(std::string_view format, std::initializer_list<OTFormatArg> args);

// Replaces every web address ("http://" or "https://" up to the next white space) by "[Datendienst]".
std::string OTRedactAddresses(std::string_view text, bool caseInsensitive);

// The last `units` UTF-16 code units of the text (a split pair is dropped).
std::string OTLastUtf16Units(std::string_view text, std::size_t units);

// The first `units` UTF-16 code units, extended to the end of a character the cut would split.
std::string OTFirstUtf16Units(std::string_view text, std::size_t units);

// Percent-encodes everything but A-Z, a-z, 0-9, "-", ".", "_" and "~".
std::string OTPercentEncode(std::string_view text);

// A text from outside (a geocoder's name) set apart in its own direction: between a first strong
// isolate and its closing mark, so that a right-to-left name neither turns the line around nor
// moves the numbers and separators beside it. Empty stays empty.
std::string OTIsolated(std::string_view text);
