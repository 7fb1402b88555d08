/*
 * Turns place names into short ASCII slugs and cuts text to a UTF-16 length without splitting a
 * user-visible character, both through ICU. OTSlug folds diacritics, lowercases with root rules
 * and keeps a-z and 0-9. Runs of anything else become one hyphen.
 */
#include <memory>
#include <string>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "otsearch/text.hpp"

namespace {

// Diacritic folding: decompose, drop the combining marks, compose again. Nothing else is folded
// ("ß", "ø" and "æ" stay as they are).
icu::UnicodeString foldDiacritics(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  // The two normalizer lookups share one status; a failure in either returns the text unfolded.
  if (U_FAILURE(status)) return text;
  icu::UnicodeString decomposed = nfd->normalize(text, status);
  if (U_FAILURE(status)) return text;
  icu::UnicodeString kept;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    // Only non-spacing marks (Mn) are dropped; enclosing and spacing marks stay.
    if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
    i += U16_LENGTH(c);
  }
  icu::UnicodeString composed = nfc->normalize(kept, status);
  // If composing fails, the decomposed text without marks is used.
  return U_FAILURE(status) ? kept : composed;
}

}  // namespace

// Example: "São Paulo!" folds to "Sao Paulo!", lowers to "sao paulo!", gives "sao-paulo-" and ends
// as "sao-paulo". Letters outside a-z, such as ß, act as separators. Length is checked before each
// append, capping the slug at 42 characters. A name with no ASCII letter or digit becomes "ort".
std::string OTSlug(std::string_view name) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  text = foldDiacritics(text);
  text.toLower(icu::Locale::getRoot());
  std::string slug;
  bool separated = false;
  for (int32_t i = 0; i < text.length(); ++i) {
    if (slug.size() >= 42) break;
    char16_t unit = text.charAt(i);
    bool alnum = (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9');
    if (alnum) {
      slug += static_cast<char>(unit);
      separated = false;
    } else if (!slug.empty() && !separated) {
      slug += '-';
      separated = true;
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug.empty() ? std::string("ort") : slug;
}

// Text within the limit is returned unchanged. Longer text is cut at units, moved forward to the
// next character boundary, so the result can exceed units. Without a break iterator the cut is
// exact.
std::string OTFirstUtf16Units(std::string_view text, std::size_t units) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (static_cast<std::size_t>(u.length()) <= units) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  int32_t end = static_cast<int32_t>(units);
  if (U_SUCCESS(status) && characters) {
    characters->setText(u);
    if (!characters->isBoundary(end)) {
      int32_t next = characters->following(end);
      if (next != icu::BreakIterator::DONE) end = next;
    }
  }
  std::string out;
  // The result is re-encoded from the UTF-16 copy, so invalid input bytes come back as replacement
  // characters.
  u.tempSubString(0, end).toUTF8String(out);
  return out;
}
