#include <cstring>
#include <string>
#include <string_view>

#include "ot/dataset.hpp"
#include "ot/lookup.hpp"
#include "ot/plain_latin.hpp"

namespace ot {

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

// Compares `text` in normal form with an already normal `q`, without a copy.
bool equalsNormal(const char* text, const std::string& q) {
    const size_t n = std::strlen(text);
    if (n != q.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (lowerAscii(text[i]) != q[i]) return false;
    return true;
}

bool containsNormal(const char* text, const std::string& q, std::string* buffer) {
    buffer->assign(text);
    for (char& c : *buffer) c = lowerAscii(c);
    return buffer->find(q) != std::string::npos;
}

const char* displayName(const Dataset& set, const CountryRecord& r) {
    const char* local = set.str(r.localName);
    return local[0] != '\0' ? local : set.str(r.name);
}

bool nameEquals(const Dataset& set, const CountryRecord& r, const std::string& q) {
    return equalsNormal(displayName(set, r), q) || equalsNormal(set.str(r.name), q);
}

bool nameContains(const Dataset& set, const CountryRecord& r, const std::string& q, std::string* buffer) {
    return containsNormal(displayName(set, r), q, buffer) || containsNormal(set.str(r.name), q, buffer);
}

// A place is also found by its name typed without accents: "lubeck" finds "Lübeck". Only a
// query in plain ASCII is compared so, so a query with accents of its own still has to match.
bool plainEquals(const Dataset& set, const CountryRecord& r, const std::string& q) {
    return normalName(plainLatin(displayName(set, r))) == q || normalName(plainLatin(set.str(r.name))) == q;
}

bool hasRecords(const Dataset* set) { return set != nullptr && !set->records.empty(); }

}  // namespace

int Dataset::findCountry(const std::string& query, bool* partial, bool exactOnly) const {
    if (partial) *partial = false;
    const std::string q = normalQuery(query);
    if (q.empty()) return -1;
    const int count = static_cast<int>(records.size());
    for (int i = 0; i < count; ++i)
        if (nameEquals(*this, records[i], q)) return i;
    if (q.size() == 3) {
        for (int i = 0; i < count; ++i)
            if (equalsNormal(str(records[i].iso), q)) return i;
    }
    if (exactOnly) return -1;
    std::string buffer;
    for (int i = 0; i < count; ++i) {
        if (nameContains(*this, records[i], q, &buffer)) {
            if (partial) *partial = true;
            return i;
        }
    }
    return -1;
}

int Dataset::findPlace(const std::string& query, bool exactOnly) const {
    const std::string q = normalQuery(query);
    if (q.empty()) return -1;
    const int count = static_cast<int>(records.size());
    // A match replaces the choice only when strictly more populous, so the first of equals wins
    // and a population of -1 or less (or NaN) is never chosen.
    int best = -1;
    double bestPopulation = -1.0;
    for (int i = 0; i < count; ++i) {
        if (records[i].population > bestPopulation && nameEquals(*this, records[i], q)) {
            best = i;
            bestPopulation = records[i].population;
        }
    }
    if (best < 0 && isAscii(q)) {
        for (int i = 0; i < count; ++i) {
            if (records[i].population > bestPopulation && plainEquals(*this, records[i], q)) {
                best = i;
                bestPopulation = records[i].population;
            }
        }
    }
    if (best >= 0 || exactOnly) return best;
    std::string buffer;
    for (int i = 0; i < count; ++i) {
        if (records[i].population > bestPopulation && nameContains(*this, records[i], q, &buffer)) {
            best = i;
            bestPopulation = records[i].population;
        }
    }
    return best;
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
