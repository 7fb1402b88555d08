#include <cstring>
#include <string>
#include <string_view>

#include "ot/dataset.hpp"
#include "ot/lookup.hpp"
#include "ot/plain_latin.hpp"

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

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Lower-cases the ASCII letters only: bytes of multi-byte UTF-8 characters stay as they are.
std::string normalName(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string normalQuery(const std::string& query) {
    std::string_view q(query);
    while (!q.empty() && isBlank(q.front())) q.remove_prefix(1);
    while (!q.empty() && isBlank(q.back())) q.remove_suffix(1);
    return normalName(q);
}

// How a name is compared with the query, from the closest to the loosest.
enum class Match { Spelled, Folded, Contained };

// The query in the form each way of matching compares.
struct Query {
    std::string normal;  // trimmed, ASCII letters lower-cased
    std::string folded;  // and accents taken off
};

bool equalsNormal(std::string_view text, const std::string& q) {
    if (text.size() != q.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (lowerAscii(text[i]) != q[i]) return false;
    return true;
}

bool nameMatches(std::string_view name, const Query& q, Match how) {
    switch (how) {
        case Match::Spelled: return equalsNormal(name, q.normal);
        case Match::Folded: return lookupForm(name) == q.folded;
        case Match::Contained: return lookupForm(name).find(q.folded) != std::string::npos;
    }
    return false;
}

const char* displayName(const Dataset& set, const CountryRecord& r) {
    const char* local = set.str(r.localName);
    return local[0] != '\0' ? local : set.str(r.name);
}

// Whether any name of the record (display, default, other names) matches the query.
bool recordMatches(const Dataset& set, const CountryRecord& r, const Query& q, Match how) {
    if (nameMatches(displayName(set, r), q, how) || nameMatches(set.str(r.name), q, how)) return true;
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

// The first record in file order matching the query.
int firstMatch(const Dataset& set, const Query& q, Match how) {
    const int count = static_cast<int>(set.records.size());
    for (int i = 0; i < count; ++i)
        if (recordMatches(set, set.records[i], q, how)) return i;
    return -1;
}

// The most populous record matching the query: a match replaces the choice only when strictly
// more populous, so the first of equals wins and a population of -1 or less (or NaN) never does.
int mostPopulousMatch(const Dataset& set, const Query& q, Match how) {
    int best = -1;
    double bestPopulation = -1.0;
    const int count = static_cast<int>(set.records.size());
    for (int i = 0; i < count; ++i) {
        if (set.records[i].population > bestPopulation && recordMatches(set, set.records[i], q, how)) {
            best = i;
            bestPopulation = set.records[i].population;
        }
    }
    return best;
}

bool hasRecords(const Dataset* set) { return set != nullptr && !set->records.empty(); }

}  // namespace

int Dataset::findCountry(const std::string& query, bool* partial, bool exactOnly) const {
    if (partial) *partial = false;
    const std::string normal = normalQuery(query);
    if (normal.empty()) return -1;
    const Query q{normal, lookupForm(normal)};
    for (const Match how : {Match::Spelled, Match::Folded})
        if (const int i = firstMatch(*this, q, how); i >= 0) return i;
    if (q.normal.size() == 3) {
        const int count = static_cast<int>(records.size());
        for (int i = 0; i < count; ++i)
            if (equalsNormal(str(records[i].iso), q.normal)) return i;
    }
    if (exactOnly) return -1;
    const int i = firstMatch(*this, q, Match::Contained);
    if (partial && i >= 0) *partial = true;
    return i;
}

int Dataset::findPlace(const std::string& query, bool exactOnly) const {
    const std::string normal = normalQuery(query);
    if (normal.empty()) return -1;
    const Query q{normal, lookupForm(normal)};
    for (const Match how : {Match::Spelled, Match::Folded})
        if (const int i = mostPopulousMatch(*this, q, how); i >= 0) return i;
    return exactOnly ? -1 : mostPopulousMatch(*this, q, Match::Contained);
}

ResolvedName resolveName(const Dataset& world, const Dataset* worldPlaces, const std::string& query,
                         const Dataset* regionalPlaces, bool preferRegional) {
    auto country = [&](bool exactOnly) -> ResolvedName {
        if (world.records.empty()) return {};
        const int i = world.findCountry(query, nullptr, exactOnly);
        return i >= 0 ? ResolvedName{i, false, &world} : ResolvedName{};
    };
    auto place = [&](const Dataset* set, bool exactOnly) -> ResolvedName {
        if (!hasRecords(set)) return {};
        const int i = set->findPlace(query, exactOnly);
        return i >= 0 ? ResolvedName{i, true, set} : ResolvedName{};
    };

    if (ResolvedName r = country(true); r.index >= 0) return r;
    if (preferRegional) {
        if (ResolvedName r = place(regionalPlaces, true); r.index >= 0) return r;
    }
    if (ResolvedName r = place(worldPlaces, true); r.index >= 0) return r;
    if (!preferRegional) {
        if (ResolvedName r = place(regionalPlaces, true); r.index >= 0) return r;
    }
    if (ResolvedName r = country(false); r.index >= 0) return r;
    if (ResolvedName r = place(worldPlaces, false); r.index >= 0) return r;
    return place(regionalPlaces, false);
}

}  // namespace ot
