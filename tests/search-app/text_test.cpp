/*
 * Tests the text helpers. OTSlug builds file-name slugs and OTText trims JSON strings. Other tests
 * cover UTF-16 counting and cutting, OTFormat's locale-independent numbers, OTRedactAddresses,
 * OTPercentEncode, and OTLocal's fallback under a translator set with OTSetTranslator. OTParseUrl
 * with OTIsPlainHttpsUrl decides which data-service addresses count as plain https.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "otsearch/text.hpp"
#include "otsearch/url.hpp"
#include "support.hpp"

TEST(SearchText, SlugFoldsMarksAndKeepsOnlyLettersDigitsAndSingleHyphens) {
  struct Case {
    std::string name;
    std::string slug;
  } cases[] = {
      {"São Paulo", "sao-paulo"},
      {"Frankfurt am Main, Hessen", "frankfurt-am-main-hessen"},
      {"東京", "ort"},
      {"", "ort"},
      {std::string(60, 'a'), std::string(42, 'a')},
      {std::string(41, 'a') + " b", std::string(41, 'a')},
      {"  --Köln (Rhein)-- ", "koln-rhein"},
      {"Straße 12", "stra-e-12"},
      {"İstanbul", "istanbul"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OTSlug(c.name), c.slug);
  }
}

TEST(SearchText, TextTrimsUnicodeWhiteSpaceAndIgnoresNonStrings) {
  EXPECT_EQ(OTText(OTJson("\u00a0\t Berlin \n\u3000")), "Berlin");
  EXPECT_EQ(OTText(OTJson(5)), "");
  EXPECT_EQ(OTText(OTJson::object()), "");
  EXPECT_EQ(OTText(nullptr), "");
  EXPECT_EQ(OTText(OTJson("   ")), "");
}

TEST(SearchText, CountsUtf16CodeUnits) {
  EXPECT_EQ(OTUtf16Length("abc"), 3u);
  EXPECT_EQ(OTUtf16Length("ü"), 1u);
  EXPECT_EQ(OTUtf16Length("😀"), 2u);
  // The last two units are 'c' and the low half of the emoji's pair; the half is dropped, leaving
  // "c".
  EXPECT_EQ(OTLastUtf16Units("ab😀c", 2), "c");  // the split pair is dropped
  EXPECT_EQ(OTLastUtf16Units("abcdef", 3), "def");
  // "e" plus a combining accent counts as two units, yet it is kept whole, as the accent stays
  // with its letter.
  EXPECT_EQ(OTFirstUtf16Units("abe\u0301x", 3), "abe\u0301");  // the accent stays with its letter
  EXPECT_EQ(OTFirstUtf16Units("abc", 5), "abc");
}

TEST(SearchText, FormatsNumbersWithAPointWhateverTheLocale) {
  // A German locale uses a decimal comma, so a point in the output shows the formatting ignores
  // the locale.
  const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(OTFormat("%@%@%.4f, %.4f", {std::string("Berlin"), std::string(" · "), 52.52, 13.405}),
            "Berlin · 52.5200, 13.4050");
  EXPECT_EQ(OTFormat("Stationen · %lu / 32", {3ULL}), "Stationen · 3 / 32");
  // "%2$@" picks the second argument, and "%%" gives one literal percent sign.
  EXPECT_EQ(OTFormat("%2$@ / %1$@ 100%%", {std::string("a"), std::string("b")}), "b / a 100%");
  // The locale is reset only if the switch succeeded.
  if (german) std::setlocale(LC_ALL, "C");
}

TEST(SearchText, RedactsWebAddresses) {
  struct Case {
    std::string text;
    bool caseInsensitive;
    std::string expected;
  } cases[] = {
      {"GET https://api.example.org/x?y=1 failed", true, "GET [Datendienst] failed"},
      {"HTTP://A.B/c und http://d", true, "[Datendienst] und [Datendienst]"},
      {"HTTPS://A.B/c", false, "HTTPS://A.B/c"},
      {"https:// leer", false, "https:// leer"},
      {"ttps://x", true, "ttps://x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OTRedactAddresses(c.text, c.caseInsensitive), c.expected);
  }
}

TEST(SearchText, PercentEncodesQueryValuesStrictly) {
  // Only the unreserved "~._-" and letters stay; '/', '=', '?' and '#' are encoded too.
  EXPECT_EQ(OTPercentEncode("a&b+c ü/=?#~._-"), "a%26b%2Bc%20%C3%BC%2F%3D%3F%23~._-");
}

TEST(SearchText, LocalFallsBackToGermanForBrokenTranslations) {
  OTSetTranslator([](std::string_view key) { return key == "Suchen" ? std::string("\xFF\xFE") : "EN:" + std::string(key); });
  // A broken translation falls back to the German key.
  EXPECT_EQ(OTLocal("Suchen"), "Suchen");
  EXPECT_EQ(OTLocal("Hoch"), "EN:Hoch");
  // A key that is itself broken gives an empty string.
  EXPECT_EQ(OTLocal("\xC3"), "");
  useGermanTexts();
  EXPECT_EQ(OTLocal("Hoch"), "Hoch");
}

TEST(SearchUrl, AcceptsOnlyPlainHttpsAddresses) {
  struct Case {
    std::string url;
    bool plainHttps;
    bool queryOrFragment;
  } cases[] = {
      {"https://example.com/api/interpreter", true, false},
      {"HTTPS://Example.com:8443/a/b", true, false},
      {"http://example.com/", false, false},
      {"https://user@example.com/", false, false},
      {"https://user:pw@example.com/", false, false},
      {"https:///path", false, false},
      {"https://example.com/a?x=1", true, true},
      {"https://example.com/a#top", true, true},
      {"https://example.com/a?", true, true},
      {"https://exa mple.com/", false, false},
      {"example.com", false, false},
      {"", false, false},
      {"https://[::1]:443/x", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    OTUrl url = OTParseUrl(c.url);
    EXPECT_EQ(OTIsPlainHttpsUrl(url), c.plainHttps);
    if (c.plainHttps) {
      EXPECT_EQ(url.hasQuery || url.hasFragment, c.queryOrFragment);
    }
  }
}
