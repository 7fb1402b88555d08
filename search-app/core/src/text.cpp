/*
 * Provides the shared text helpers: translating German interface strings through a replaceable
 * translator, strict UTF-8 checks and UTF-16 length counting built on decodeUtf8, trimming of
 * white space, a small printf-like formatter, redaction of http(s) addresses and percent-encoding.
 * The translator lives in one shared_ptr slot guarded by a mutex. Readers copy the pointer under
 * the lock and call it after the lock is released, so a concurrent OTSetTranslator never frees a
 * translator that is in use. The helpers that work by character step with decodeUtf8, which moves
 * one byte past any ill-formed sequence, so invalid input still ends each loop.
 */
#include "otsearch/text.hpp"

#include <charconv>
#include <memory>
#include <mutex>
#include <vector>

#include "utf8.hpp"

#ifdef ORBITERRA_HAVE_OTUI
#include "otui/catalog.hpp"
#include "otui/preference.hpp"
#endif

namespace {

// Guards translatorSlot and is held only while the pointer is copied or swapped, never while a
// translator runs.
std::mutex translatorMutex;
// Empty means no translator is set, and OTLocal then falls back to the otui catalog or to the
// German text itself.
std::shared_ptr<const OTTranslator> translatorSlot;

// Returns a copy of the shared pointer taken under the lock, which keeps that translator alive for
// the caller even if it is replaced meanwhile.
std::shared_ptr<const OTTranslator> currentTranslator() {
  std::lock_guard lock(translatorMutex);
  return translatorSlot;
}

bool startsWithAt(std::string_view text, std::size_t at, std::string_view prefix, bool caseInsensitive) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = text[at + i];
    if (caseInsensitive && a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != prefix[i]) return false;
  }
  return true;
}

std::string formatNumber(const OTFormatArg& arg, int precision) {
  char buffer[64];
  std::to_chars_result r{};
  if (const double* d = std::get_if<double>(&arg)) {
    if (precision < 0) precision = 6;
    r = std::to_chars(buffer, buffer + sizeof buffer, *d, std::chars_format::fixed, precision);
  } else if (const long long* i = std::get_if<long long>(&arg)) {
    r = std::to_chars(buffer, buffer + sizeof buffer, *i);
  } else if (const unsigned long long* u = std::get_if<unsigned long long>(&arg)) {
    r = std::to_chars(buffer, buffer + sizeof buffer, *u);
  } else {
    return std::get<std::string>(arg);
  }
  if (r.ec != std::errc()) return {};
  return std::string(buffer, r.ptr);
}

}  // namespace

// An empty translator clears the slot instead of storing an empty function, so OTLocal's null
// check covers both cases. The shared object is built before the lock is taken.
void OTSetTranslator(OTTranslator translator) {
  auto next = translator ? std::make_shared<const OTTranslator>(std::move(translator)) : nullptr;
  std::lock_guard lock(translatorMutex);
  translatorSlot = std::move(next);
}

// Invalid UTF-8 input gives an empty string. A translation that is not valid UTF-8 falls back to
// the German text, so every result is valid UTF-8.
std::string OTLocal(std::string_view german) {
  if (!OTIsValidUtf8(german)) return {};
  // The copied pointer keeps the translator alive during the call without the mutex being held.
  auto translator = currentTranslator();
  std::string text;
  if (translator) {
    text = (*translator)(german);
  } else {
#ifdef ORBITERRA_HAVE_OTUI
    // The search app always speaks the 2D edition's language, settled once per process.
    text = otui::translate(std::string(german), otui::currentLanguage(otui::Edition2D));
#else
    text = std::string(german);
#endif
  }
  if (!OTIsValidUtf8(text)) return std::string(german);
  return text;
}

// Empty text is valid. The first ill-formed sequence ends the walk with false.
bool OTIsValidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (otsearch::decodeUtf8(text, at) == otsearch::kInvalidCodePoint) return false;
  }
  return true;
}

// Counts UTF-16 code units: two for each code point from U+10000 up, and one for each other code
// point and for each ill-formed byte that decodeUtf8 steps over. Example: "a" followed by U+1F600
// is 5 bytes and gives 3.
std::size_t OTUtf16Length(std::string_view utf8) {
  std::size_t units = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t c = otsearch::decodeUtf8(utf8, at);
    units += c >= 0x10000 && c != otsearch::kInvalidCodePoint ? 2 : 1;
  }
  return units;
}

// Covers TAB through CR, space, NEL, no-break space, the Unicode space separators and the line and
// paragraph separators. kInvalidCodePoint matches none of them, so an ill-formed byte stops
// trimming.
bool OTIsWhiteSpace(char32_t c) {
  if (c >= 0x09 && c <= 0x0D) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  switch (c) {
    case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return false;
  }
}

std::string OTTrim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  // decodeUtf8 advances a copy, so a code point that is not white space leaves begin at its first
  // byte.
  while (begin < end) {
    std::size_t next = begin;
    if (!OTIsWhiteSpace(otsearch::decodeUtf8(text, next))) break;
    begin = next;
  }
  while (end > begin) {
    // Steps back over continuation bytes (10xxxxxx) to the lead byte of the last code point, never
    // below begin.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t probe = start;
    // An ill-formed tail decodes as kInvalidCodePoint and stops trimming, so broken bytes at the
    // end are kept.
    if (!OTIsWhiteSpace(otsearch::decodeUtf8(text, probe))) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

// Non-string JSON values, null included, give an empty string. Strings are trimmed.
std::string OTText(const OTJson& value) {
  if (!value.is_string()) return {};
  return OTTrim(value.get_ref<const std::string&>());
}

// A null pointer gives an empty string.
std::string OTText(const OTJson* value) { return value ? OTText(*value) : std::string(); }

// A directive is %, then an optional 1-based position N$, an optional .precision and any number of
// l, then @, d, u or f. All four letters go through formatNumber, so the argument's own type
// decides the output, not the letter. Example: OTFormat("%2$d of %1$d", {3LL, 5LL}) gives "5 of
// 3".
std::string OTFormat(std::string_view format, std::initializer_list<OTFormatArg> args) {
  std::vector<const OTFormatArg*> list;
  for (const OTFormatArg& a : args) list.push_back(&a);
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A % as the last character is copied as ordinary text.
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    std::size_t j = i + 1;
    if (format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    // Optional position "N$".
    std::size_t index = next;
    std::size_t k = j;
    while (k < format.size() && format[k] >= '0' && format[k] <= '9') ++k;
    // Digits count as a position only when a $ follows. Otherwise j stays on the first digit, so
    // in "%5d" the 5 is taken as the conversion letter and "%5d" comes out unchanged.
    bool positional = k > j && k < format.size() && format[k] == '$';
    if (positional) {
      // Positions count from 1, so 2$ selects list[1]. A positional directive does not advance
      // next.
      index = static_cast<std::size_t>(std::stoul(std::string(format.substr(j, k - j)))) - 1;
      j = k + 1;
    }
    int precision = -1;
    if (j < format.size() && format[j] == '.') {
      std::size_t p = j + 1;
      int value = 0;
      while (p < format.size() && format[p] >= '0' && format[p] <= '9') value = value * 10 + (format[p++] - '0');
      precision = value;
      j = p;
    }
    while (j < format.size() && format[j] == 'l') ++j;
    // A directive cut off at the end of the format is copied unchanged from its % to the end.
    if (j >= format.size()) {
      out.append(format.substr(i));
      break;
    }
    char conversion = format[j];
    // An unknown conversion letter is copied together with its whole directive, and the sequential
    // counter does not move.
    if (conversion != '@' && conversion != 'd' && conversion != 'u' && conversion != 'f') {
      out.append(format.substr(i, j - i + 1));
      i = j;
      continue;
    }
    // An index past the arguments writes nothing, but a sequential directive still uses up its
    // slot.
    if (index < list.size()) out += formatNumber(*list[index], precision);
    if (!positional) ++next;
    i = j;
  }
  return out;
}

std::string OTRedactAddresses(std::string_view text, bool caseInsensitive) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t prefix = 0;
    if (startsWithAt(text, at, "https://", caseInsensitive)) prefix = 8;
    else if (startsWithAt(text, at, "http://", caseInsensitive)) prefix = 7;
    if (prefix > 0) {
      // At least one character that is not white space must follow the two slashes.
      std::size_t end = at + prefix;
      while (end < text.size()) {
        std::size_t probe = end;
        if (OTIsWhiteSpace(otsearch::decodeUtf8(text, probe))) break;
        end = probe;
      }
      // A bare prefix followed by white space or the end is not replaced and is copied as ordinary
      // text.
      if (end > at + prefix) {
        out += "[Datendienst]";
        at = end;
        continue;
      }
    }
    out += text[at++];
  }
  return out;
}

// Keeps the end of text that fits in units UTF-16 code units, counted the way OTUtf16Length counts
// them, and cuts only at the start of a code point. Example: "abcd" with units 2 gives "cd".
std::string OTLastUtf16Units(std::string_view text, std::size_t units) {
  std::size_t total = OTUtf16Length(text);
  if (total <= units) return std::string(text);
  std::size_t skip = total - units;
  std::size_t at = 0;
  std::size_t seen = 0;
  // Drops whole code points until at least skip units are gone. A code point worth two units may
  // overshoot skip by one.
  while (at < text.size() && seen < skip) {
    char32_t c = otsearch::decodeUtf8(text, at);
    seen += c >= 0x10000 && c != otsearch::kInvalidCodePoint ? 2 : 1;
  }
  // A pair cut in half leaves its low half at the start; it is dropped with the pair.
  return std::string(text.substr(at));
}

// Percent-encodes every byte except ASCII letters, digits and - . _ ~, using upper-case hex. UTF-8
// is encoded byte by byte: a space gives %20, and U+00E4 (bytes C3 A4) gives %C3%A4.
std::string OTPercentEncode(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Wraps non-empty text in isolate marks so that its direction does not reorder the text around it.
// Empty text stays empty and gets no marks.
std::string OTIsolated(std::string_view text) {
  if (text.empty()) return {};
  // U+2068 FIRST STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE.
  return "\u2068" + std::string(text) + "\u2069";
}
