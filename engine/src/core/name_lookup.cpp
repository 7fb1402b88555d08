#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "ot/dataset.hpp"
#include "ot/lookup.hpp"
#include "ot/plain_latin.hpp"

#include "ot/case_fold.hpp"
#include "ot/country_groups.hpp"

namespace ot {

const char* otherNamesOf(const Dataset& set, const CountryRecord& record) {
    constexpr size_t kTag = sizeof kOtherNamesTag - 1;
    for (const uint32_t field : {record.economy, record.kind}) {
        const char* text = set.str(field);
        if (std::strncmp(text, kOtherNamesTag, kTag) == 0) return text + kTag;
    }
    return "";
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view q) {
    while (!q.empty() && isBlank(q.front())) q.remove_prefix(1);
    while (!q.empty() && isBlank(q.back())) q.remove_suffix(1);
    return q;
}

// How a name is compared with the query, from the closest to the loosest.
enum class Match { Spelled, Folded, Contained };

// Which of a record's names are compared: its own (the name shown and Natural Earth's), its
// other names, or both.
enum class Names { Own, Other, All };

// The query in the form each way of matching compares.
struct Query {
    std::string spelled;  // trimmed, case folded
    std::string folded;   // and accents taken off (lookupForm)
    bool hasDigraph;      // holds ae, oe or ue, which may stand for ä, ö and ü
};

Query queryOf(const std::string& text) {
    Query q{foldCase(trimmed(text)), {}, false};
    q.folded = lookupForm(q.spelled);
    for (const char* digraph : {"ae", "oe", "ue"})
        q.hasDigraph = q.hasDigraph || q.folded.find(digraph) != std::string::npos;
    return q;
}

bool looselyMatches(const std::string& form, const Query& q, bool contained) {
    return contained ? form.find(q.folded) != std::string::npos : form == q.folded;
}

bool nameMatches(std::string_view name, const Query& q, Match how) {
    if (how == Match::Spelled) return equalsFolded(name, q.spelled);
    const bool contained = how == Match::Contained;
    if (looselyMatches(lookupForm(name), q, contained)) return true;
    return q.hasDigraph && hasUmlaut(name) && looselyMatches(umlautDigraphForm(name), q, contained);
}

const char* displayName(const Dataset& set, const CountryRecord& r) {
    const char* local = set.str(r.localName);
    return local[0] != '\0' ? local : set.str(r.name);
}

bool otherNameMatches(const Dataset& set, const CountryRecord& r, const Query& q, Match how) {
    std::string_view others(otherNamesOf(set, r));
    while (!others.empty()) {
        const size_t end = others.find(kOtherNamesSeparator);
        const std::string_view name = others.substr(0, end);
        if (!name.empty() && nameMatches(name, q, how)) return true;
        if (end == std::string_view::npos) break;
        others.remove_prefix(end + 1);
    }
    return false;
}

bool ownNameMatches(const Dataset& set, const CountryRecord& r, const Query& q, Match how) {
    const char* shown = displayName(set, r);
    const char* name = set.str(r.name);
    return nameMatches(shown, q, how) || (shown != name && nameMatches(name, q, how));
}

bool recordMatches(const Dataset& set, const CountryRecord& r, const Query& q, Match how, Names names) {
    if (names != Names::Other && ownNameMatches(set, r, q, how)) return true;
    return names != Names::Own && otherNameMatches(set, r, q, how);
}

// The first record in file order matching the query.
int firstMatch(const Dataset& set, const Query& q, Match how, Names names) {
    const int count = static_cast<int>(set.records.size());
    for (int i = 0; i < count; ++i)
        if (recordMatches(set, set.records[i], q, how, names)) return i;
    return -1;
}

bool isCapital(const Dataset& set, const CountryRecord& r) { return std::strcmp(set.str(r.kind), kCapitalKind) == 0; }

// Among places of one name, a country's capital weighs as much as a place twice its size ("San
// José" is Costa Rica's capital, not the larger San Jose in California), and a place found by
// one of its other names a hundred times less than one found by its own name: a village's own
// name is not taken by a great city's other name that it is, but a great city's own-language
// name is not taken by a village ("Roma" is Rome, not Roma in Queensland).
constexpr double kCapitalWeight = 2.0;
constexpr double kOtherNameWeight = 0.01;

// The most weighty record matching the query exactly, own names and other names weighed as
// above; the first of equals wins, and a population of -1 or less (or NaN) never does.
int weightiestExactPlace(const Dataset& set, const Query& q, Match how) {
    int best = -1;
    double bestWeight = 0.0;
    const int count = static_cast<int>(set.records.size());
    for (int i = 0; i < count; ++i) {
        const CountryRecord& r = set.records[i];
        if (!(r.population > -1.0)) continue;
        const double size = std::max(r.population, 0.0) * (isCapital(set, r) ? kCapitalWeight : 1.0);
        if (best >= 0 && !(size > bestWeight)) continue;  // not even its own name would win
        double weight = size;
        if (!ownNameMatches(set, r, q, how)) {
            weight = size * kOtherNameWeight;
            if ((best >= 0 && !(weight > bestWeight)) || !otherNameMatches(set, r, q, how)) continue;
        }
        best = i;
        bestWeight = weight;
    }
    return best;
}

// The most populous record with a name containing the query, the first of equals; a population
// of -1 or less (or NaN) never wins.
int mostPopulousContaining(const Dataset& set, const Query& q) {
    int best = -1;
    double bestPopulation = -1.0;
    const int count = static_cast<int>(set.records.size());
    for (int i = 0; i < count; ++i) {
        const CountryRecord& r = set.records[i];
        if (r.population > bestPopulation && recordMatches(set, r, q, Match::Contained, Names::All)) {
            best = i;
            bestPopulation = r.population;
        }
    }
    return best;
}

bool hasRecords(const Dataset* set) { return set != nullptr && !set->records.empty(); }

// The exact ways of matching a country, closest first: a record's own names before the other
// names of any record, so that a country's own name is not taken by another that carries it besides.
struct ExactPass {
    Names names;
    Match how;
};
constexpr ExactPass kExactPasses[] = {
    {Names::Own, Match::Spelled}, {Names::Own, Match::Folded}, {Names::Other, Match::Spelled}, {Names::Other, Match::Folded}};

}  // namespace

int Dataset::findCountry(const std::string& query, bool* partial, bool exactOnly) const {
    if (partial) *partial = false;
    const Query q = queryOf(query);
    if (q.spelled.empty()) return -1;
    for (const ExactPass& pass : kExactPasses)
        if (const int i = firstMatch(*this, q, pass.how, pass.names); i >= 0) return i;
    if (q.spelled.size() == 3) {
        const int count = static_cast<int>(records.size());
        for (int i = 0; i < count; ++i)
            if (foldCase(str(records[i].iso)) == q.spelled) return i;
    }
    if (exactOnly) return -1;
    const int i = firstMatch(*this, q, Match::Contained, Names::All);
    if (partial && i >= 0) *partial = true;
    return i;
}

int Dataset::findPlace(const std::string& query, bool exactOnly) const {
    const Query q = queryOf(query);
    if (q.spelled.empty()) return -1;
    for (const Match how : {Match::Spelled, Match::Folded})
        if (const int i = weightiestExactPlace(*this, q, how); i >= 0) return i;
    return exactOnly ? -1 : mostPopulousContaining(*this, q);
}

int capitalOf(const Dataset& places, const char* iso) {
    if (iso == nullptr || iso[0] == '\0') return -1;
    int best = -1;
    const int count = static_cast<int>(places.records.size());
    for (int i = 0; i < count; ++i) {
        const CountryRecord& r = places.records[i];
        if (!isCapital(places, r) || std::strcmp(places.str(r.iso), iso) != 0) continue;
        if (best < 0 || r.population > places.records[best].population) best = i;
    }
    return best;
}

ResolvedName resolveName(const Dataset& world, const Dataset* worldPlaces, const std::string& query,
                         const Dataset* regionalPlaces, bool preferRegional) {
    // The countries the name stands for: one named exactly, a continent or region, or those whose
    // names hold it, which come after every exact place below.
    const NamedCountries named = world.records.empty() ? NamedCountries{} : countriesNamed(world, query);
    auto countries = [&]() -> ResolvedName {
        if (named.records.empty()) return {};
        return ResolvedName{named.records.front(), false, &world, named.records};
    };
    auto place = [&](const Dataset* set, bool exactOnly) -> ResolvedName {
        if (!hasRecords(set)) return {};
        const int i = set->findPlace(query, exactOnly);
        return i >= 0 ? ResolvedName{i, true, set, {}} : ResolvedName{};
    };

    if (!named.partial) {
        if (ResolvedName r = countries(); r.index >= 0) return r;
    }
    if (preferRegional) {
        if (ResolvedName r = place(regionalPlaces, true); r.index >= 0) return r;
    }
    if (ResolvedName r = place(worldPlaces, true); r.index >= 0) return r;
    if (!preferRegional) {
        if (ResolvedName r = place(regionalPlaces, true); r.index >= 0) return r;
    }
    if (ResolvedName r = countries(); r.index >= 0) return r;
    if (ResolvedName r = place(worldPlaces, false); r.index >= 0) return r;
    return place(regionalPlaces, false);
}

}  // namespace ot
