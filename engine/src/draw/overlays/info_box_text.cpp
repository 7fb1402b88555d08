/*
 * Turns one country record into labelled German text rows for an info box. infoRows walks the
 * requested keys in list order and looks each one up in kFields. It reads the number or
 * string-index field through that row's member pointer and formats the value by kind: numbers go
 * through infoNumber, category strings through germanTerm's English-to-German table, and codes
 * stay as stored. infoNumber either groups thousands with dots or shortens to a magnitude word.
 * Both ways write the decimal point as a comma through decimalCommaNumber.
 */
#include "draw/overlays/info_box_text.hpp"

#include <cmath>
#include <cstring>
#include <iterator>

#include "draw/overlays/number_text.hpp"
#include "ot/name_list.hpp"

namespace ot {

namespace {

// One translation: an English category string as the dataset stores it, and the German text shown
// for it; lookups compare the whole string exactly.
struct TermPair {
    const char* english;
    const char* german;
};

// Continents, subregions, the seven economy groups and the five income groups of the world data.
constexpr TermPair kMap[] = {
    {"Africa", "Afrika"},
    {"Asia", "Asien"},
    {"Europe", "Europa"},
    {"North America", "Nordamerika"},
    {"South America", "Südamerika"},
    {"Oceania", "Ozeanien"},
    {"Antarctica", "Antarktis"},
    {"Seven seas (open ocean)", "Offener Ozean"},
    {"Americas", "Amerika"},
    {"Northern Europe", "Nordeuropa"},
    {"Western Europe", "Westeuropa"},
    {"Southern Europe", "Südeuropa"},
    {"Eastern Europe", "Osteuropa"},
    {"Northern Africa", "Nordafrika"},
    {"Western Africa", "Westafrika"},
    {"Eastern Africa", "Ostafrika"},
    {"Middle Africa", "Zentralafrika"},
    {"Southern Africa", "Südliches Afrika"},
    {"Western Asia", "Westasien"},
    {"Southern Asia", "Südasien"},
    {"South-Eastern Asia", "Südostasien"},
    {"Eastern Asia", "Ostasien"},
    {"Central Asia", "Zentralasien"},
    {"Northern America", "Nordamerika"},
    {"Central America", "Mittelamerika"},
    {"Caribbean", "Karibik"},
    {"Melanesia", "Melanesien"},
    {"Polynesia", "Polynesien"},
    {"Micronesia", "Mikronesien"},
    {"Australia and New Zealand", "Australien und Neuseeland"},
    {"1. Developed region: G7", "Industrieland (G7)"},
    {"2. Developed region: nonG7", "Industrieland"},
    {"3. Emerging region: BRIC", "Schwellenland (BRIC)"},
    {"4. Emerging region: MIKT", "Schwellenland (MIKT)"},
    {"5. Emerging region: G20", "Schwellenland (G20)"},
    {"6. Developing region", "Entwicklungsland"},
    {"7. Least developed region", "Am wenigsten entwickelt"},
    {"1. High income: OECD", "Hohes Einkommen (OECD)"},
    {"2. High income: nonOECD", "Hohes Einkommen"},
    {"3. Upper middle income", "Gehobenes mittleres Einkommen"},
    {"4. Lower middle income", "Unteres mittleres Einkommen"},
    {"5. Low income", "Niedriges Einkommen"},
};
// Pins the table at 42 pairs, so adding or removing a pair also needs this count changed before
// the build succeeds.
static_assert(std::size(kMap) == 42);

// Number and Money read a double field; Term and AsStored read a string index that the dataset
// turns into text, and only Term passes it through germanTerm.
enum class FieldKind { Number, Money, Term, AsStored };

// One row per key: its label, the record field it reads and how the value is written.
struct FieldRow {
    const char* key;
    const char* label;
    FieldKind kind;
    // Each row sets exactly one of number and text, matching its kind; the other is nullptr and
    // that kind's case in infoRows never dereferences it.
    double CountryRecord::*number;
    uint32_t CountryRecord::*text;
};

// Keys are compared exactly, so lookups are case-sensitive, and the first row whose key matches is
// used.
constexpr FieldRow kFields[] = {
    {"pop", "Bevölkerung", FieldKind::Number, &CountryRecord::population, nullptr},
    {"gdp", "BIP", FieldKind::Money, &CountryRecord::gdp, nullptr},
    {"continent", "Kontinent", FieldKind::Term, nullptr, &CountryRecord::continent},
    {"region", "Region", FieldKind::Term, nullptr, &CountryRecord::region},
    {"subregion", "Teilregion", FieldKind::Term, nullptr, &CountryRecord::subregion},
    {"income", "Einkommen", FieldKind::Term, nullptr, &CountryRecord::income},
    {"economy", "Wirtschaft", FieldKind::Term, nullptr, &CountryRecord::economy},
    {"iso", "Kürzel", FieldKind::AsStored, nullptr, &CountryRecord::iso},
};
static_assert(std::size(kFields) == 8);

struct Magnitude {
    double limit;
    const char* word;
};

// Ordered from largest to smallest so that the first limit the value reaches picks the word: 8 600
// 000 passes 1e6, is divided to 8.6 and becomes "8,6 Mio".
constexpr Magnitude kMagnitudes[] = {{1e12, " Bio"}, {1e9, " Mrd"}, {1e6, " Mio"}, {1000.0, " Tsd"}};

// Dots between groups of three digits, counted from the right; none after a leading minus sign.
std::string groupThousands(const std::string& digits) {
    // A leading '-' is copied through unchanged and left out of the digit count, so no dot can
    // follow it.
    const size_t sign = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    const size_t count = digits.size() - sign;
    std::string out = digits.substr(0, sign);
    for (size_t i = 0; i < count; ++i) {
        // count - i is the number of digits from position i to the end, and a dot goes in front of
        // a digit when that number is a multiple of three: "-1234567" becomes "-1.234.567".
        if (i > 0 && (count - i) % 3 == 0) out += '.';
        out += digits[sign + i];
    }
    return out;
}

}  // namespace

// Linear scan over kMap. A null pointer gives an empty string, and an unmatched string comes back
// as the same pointer, so that result lives only as long as the input.
const char* germanTerm(const char* value) {
    if (value == nullptr) return "";
    for (const TermPair& pair : kMap)
        if (std::strcmp(pair.english, value) == 0) return pair.german;
    return value;
}

// Full form rounds to whole units and then adds dots. Compact form uses one decimal of the largest
// magnitude reached, judged on the absolute value so negatives shorten too. Below 1000 the compact
// form returns the whole number without grouping.
std::string infoNumber(double value, bool compact) {
    if (!compact) return groupThousands(decimalCommaNumber(value, 0));
    for (const Magnitude& m : kMagnitudes)
        if (std::fabs(value) >= m.limit) return decimalCommaNumber(value / m.limit, 1) + m.word;
    return decimalCommaNumber(value, 0);
}

std::vector<InfoRow> infoRows(const Dataset& set, const CountryRecord& record, const std::string& fields,
                              bool compact) {
    std::vector<InfoRow> rows;
    // A key given again would only repeat its row.
    for (const std::string& key : boundedNameList(fields, Repeats::merged).names) {
        for (const FieldRow& field : kFields) {
            if (key != field.key) continue;
            std::string value;
            // The switch covers every FieldKind, so value is always set before the row is added.
            switch (field.kind) {
                case FieldKind::Number: value = infoNumber(record.*field.number, compact); break;
                // The stored gdp is multiplied by 1e6 before formatting, so a stored 4200 is
                // written as "4,2 Mrd $" in compact form.
                case FieldKind::Money: value = infoNumber(record.*field.number * 1e6, compact) + " $"; break;
                case FieldKind::Term: value = germanTerm(set.str(record.*field.text)); break;
                case FieldKind::AsStored: value = set.str(record.*field.text); break;
            }
            rows.push_back({field.label, std::move(value)});
            // Stops at the first matching row, so each list entry yields at most one row.
            break;
        }
    }
    return rows;
}

}  // namespace ot
