/*
 * Checks foldCase against pairs of capital and lowered text from many scripts, including the
 * Turkish dotted capital I, capital sharp s, Greek final sigma, text already lower, text with no
 * case and broken UTF-8, which must come back unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "ot/case_fold.hpp"

namespace ot {
namespace {

TEST(CaseFold, CapitalsOfEveryScriptANameComesIn) {
    struct Case {
        const char* text;
        const char* lower;
    };
    // Each expected value is the whole input lowered: "ΟΔΟΣ οδος" expects the plain σ at word
    // ends, and stray UTF-8 lead bytes stay as given.
    const Case cases[] = {
        {"GRÜN", "grün"},
        {"SÜDAFRIKA (REGION)", "südafrika (region)"},
        {"ÆØÅ ÀÞ × Ÿ", "æøå àþ × ÿ"},
        {"ŁÓDŹ ŒUVRE ĲSSEL", "łódź œuvre ĳssel"},
        {"ȘTEFAN ȚEPEȘ ǍǗ", "ștefan țepeș ǎǘ"},
        {"İSTANBUL", "istanbul"},
        {"STRAẞE", "straße"},
        {"МОСКВА ЁЛКА ЄЇ", "москва ёлка єї"},
        {"ΑΘΉΝΑ ΣΏΜΑ", "αθήνα σώμα"},
        {"ΟΔΟΣ οδος", "οδοσ οδοσ"},
        {"HÀ NỘI", "hà nội"},
        {"already small ß ÿ", "already small ß ÿ"},
        {"東京 😀", "東京 😀"},
        {"broken \xC3 and \xE1\x80", "broken \xC3 and \xE1\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(foldCase(c.text), c.lower);
    }
}

}  // namespace
}  // namespace ot
