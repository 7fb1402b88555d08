/*
 * Turns a name the user typed into record indexes of a data set: an exact country first, then a
 * group of countries by continent, region or subregion, then a partial country match. German group
 * names are mapped to the English texts the set stores, and texts are compared with case folded.
 * For a partial match, every other record whose name holds the text is added as well.
 * `countriesNamed` drives this order, and `matchesGroup` does the group test for one record.
 */
#include "ot/country_groups.hpp"

#include <iterator>
#include <string_view>

#include "ot/case_fold.hpp"
#include "ot/plain_latin.hpp"

namespace ot {

namespace {

struct GroupAlias {
    const char* german;
    const char* group;
};

// German group names; the English names are the set's continent, region and subregion texts.
constexpr GroupAlias kAlias[] = {
    {"europa", "europe"},
    {"asien", "asia"},
    {"afrika", "africa"},
    {"nordamerika", "north america"},
    {"suedamerika", "south america"},
    {"südamerika", "south america"},
    {"ozeanien", "oceania"},
    {"antarktis", "antarctica"},
    {"amerika", "americas"},
    {"westeuropa", "western europe"},
    {"osteuropa", "eastern europe"},
    {"nordeuropa", "northern europe"},
    {"suedeuropa", "southern europe"},
    {"südeuropa", "southern europe"},
    {"ostasien", "eastern asia"},
    {"suedostasien", "south-eastern asia"},
    {"südostasien", "south-eastern asia"},
    {"westasien", "western asia"},
    {"zentralasien", "central asia"},
    {"suedasien", "southern asia"},
    {"südasien", "southern asia"},
    {"nordafrika", "northern africa"},
    {"westafrika", "western africa"},
    {"ostafrika", "eastern africa"},
    {"zentralafrika", "middle africa"},
    {"suedafrika (region)", "southern africa"},
    {"südafrika (region)", "southern africa"},
    {"suedliches afrika", "southern africa"},
    {"südliches afrika", "southern africa"},
    {"karibik", "caribbean"},
    {"mittelamerika", "central america"},
    {"noerdliches amerika", "northern america"},
    {"nördliches amerika", "northern america"},
    {"australien und neuseeland", "australia and new zealand"},
    {"melanesien", "melanesia"},
    {"mikronesien", "micronesia"},
    {"polynesien", "polynesia"},
};
// This pins the table's size: adding or removing an alias must change this count too.
static_assert(std::size(kAlias) == 37);

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool groupTextEquals(const Dataset& set, uint32_t offset, const std::string& group) {
    const char* text = set.str(offset);
    return text[0] != '\0' && equalsFolded(text, group);
}

// Indexes are pushed in the set's own order, so a group's members keep the order of the records.
void addGroup(const Dataset& land, const std::string& group, std::vector<int>* out) {
    const int count = static_cast<int>(land.records.size());
    for (int i = 0; i < count; ++i)
        if (matchesGroup(land, land.records[i], group)) out->push_back(i);
}

// Every record besides `found` whose shown or default name holds `name`, accents and case left
// aside: "Korea" stands for both Koreas, not for whichever comes first in the set.
void addOthersHolding(const Dataset& land, const std::string& name, int found, std::vector<int>* out) {
    const std::string part = lookupForm(trim(name));
    const int count = static_cast<int>(land.records.size());
    for (int i = 0; i < count; ++i) {
        // The record already found is skipped so it is not listed twice; when `found` is -1, no
        // record is skipped.
        if (i == found) continue;
        const CountryRecord& r = land.records[static_cast<size_t>(i)];
        if (lookupForm(land.str(r.localName)).find(part) != std::string::npos ||
            lookupForm(land.str(r.name)).find(part) != std::string::npos)
            out->push_back(i);
    }
}

}  // namespace

bool matchesGroup(const Dataset& set, const CountryRecord& record, const std::string& group) {
    // Folding comes first because the alias keys are all lower case: "Südostasien" folds to
    // "südostasien" and becomes "south-eastern asia". Both the "ü" and "ue" spellings are listed,
    // so either form is found.
    std::string name = foldCase(group);
    if (name.empty()) return false;
    for (const GroupAlias& alias : kAlias) {
        // A name that is no alias stays as folded, so an English name such as "Western Europe" is
        // compared directly.
        if (name == alias.german) {
            name = alias.group;
            break;
        }
    }
    // A match in any one of the three texts is enough: "europe" matches through the continent, and
    // "western europe" through the subregion.
    return groupTextEquals(set, record.continent, name) || groupTextEquals(set, record.region, name) ||
           groupTextEquals(set, record.subregion, name);
}

NamedCountries countriesNamed(const Dataset& land, const std::string& name) {
    NamedCountries named;
    // Groups are tried only after an exact country match fails, and the partial search comes last.
    // So a country is never hidden by a group of the same name, and a group is never hidden by a
    // partial match.
    int found = land.findCountry(name, nullptr, true);
    if (found < 0) {
        addGroup(land, name, &named.records);
        named.group = !named.records.empty();
        if (named.group) return named;
        found = land.findCountry(name, &named.partial, false);
    }
    // If no search found a record, `found` stays -1 and nothing is pushed here.
    if (found >= 0) named.records.push_back(found);
    if (named.partial) addOthersHolding(land, name, found, &named.records);
    return named;
}

}  // namespace ot
