/*
 * Reads the CLDR's German and English locale files, supplemental data and subdivision names into a
 * Cldr record, then gives its exemplar cities a country and a point from a time-zone table.
 * readCldr fills everything except those places: territory names, code maps, region membership,
 * official languages, exemplar cities, per-language zone names and German division names.
 * placeZoneCities works on the germanCities entries that readCldr created, so it has to run after
 * it. The helpers parse the XML either by regular expression or by plain string search, and
 * unescapeXml turns entities back into characters before any name is stored.
 */
#include "cldr.hpp"

#include <cctype>
#include <cstring>
#include <regex>
#include <sstream>

#include "text.hpp"

namespace worlddata {

namespace {

// "&amp;" comes last in the table, so "&amp;lt;" becomes "&lt;" and not "<". After each
// replacement the search restarts one past the replaced spot, so the character just inserted is
// not scanned again: "A &amp; B" gives "A & B".
std::string unescapeXml(std::string text) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : kEntities) {
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::strlen(entity), plain);
        }
    }
    return text;
}

// Only ASCII a–z count as lowercase, so "UK" and an empty name are abbreviations, while "Hongkong"
// is not.
bool isAbbreviation(const std::string& name) {
    for (char c : name) {
        if (c >= 'a' && c <= 'z') return false;
    }
    return true;
}

// English exemplar city of a zone id: its last segment with blanks for underscores.
std::string cityOfZone(const std::string& zone) {
    // With no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole id is kept.
    // "America/New_York" gives "New York".
    std::string city = zone.substr(zone.rfind('/') + 1);
    for (char& c : city) {
        if (c == '_') c = ' ';
    }
    return city;
}

// The exemplar city of each zone ("Europe/Belgrade": "Београд"). Read by hand, not by a regular
// expression: the files of every official language are read, a few hundred kilobytes each.
std::map<std::string, std::string> exemplarCities(const std::string& xml) {
    static const std::string kZone = "<zone type=\"";
    static const std::string kCity = "<exemplarCity>";
    std::map<std::string, std::string> cities;
    // The search resumes from the current zone's opening tag, which was already stepped past. A
    // zone whose first child after blanks is not an exemplarCity is skipped.
    for (size_t at = xml.find(kZone); at != std::string::npos; at = xml.find(kZone, at)) {
        at += kZone.size();
        const size_t idEnd = xml.find("\">", at);
        if (idEnd == std::string::npos) break;
        size_t body = idEnd + 2;
        while (body < xml.size() && std::isspace(static_cast<unsigned char>(xml[body]))) ++body;
        if (xml.compare(body, kCity.size(), kCity) != 0) continue;
        const size_t nameStart = body + kCity.size();
        const size_t nameEnd = xml.find('<', nameStart);
        // An empty name or a missing '<' ends the whole scan, so zones after that point are not
        // read.
        if (nameEnd == std::string::npos || nameEnd == nameStart) break;
        cities[xml.substr(at, idEnd - at)] = unescapeXml(xml.substr(nameStart, nameEnd - nameStart));
    }
    return cities;
}

// Division names by their code ("cnbj").
std::map<std::string, std::string> divisionNames(const std::string& xml) {
    // The code is lowercase letters and digits and the name holds no '<'. If a code appears more
    // than once, whatever its other attributes, the later entry replaces the earlier one.
    static const std::regex division(R"re(<subdivision type="([a-z0-9]+)"[^>]*>([^<]+)</subdivision>)re");
    std::map<std::string, std::string> names;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), division); it != std::sregex_iterator(); ++it) {
        names[(*it)[1]] = unescapeXml((*it)[2]);
    }
    return names;
}

// The territories of a region, its subregions opened: `groups` maps each region to its members.
void addTerritories(const std::map<std::string, std::vector<std::string>>& groups, const std::string& region,
                    std::set<std::string>* out) {
    const auto it = groups.find(region);
    if (it == groups.end()) return;
    for (const std::string& member : it->second) {
        // A two-character member starting with an uppercase letter is a territory. Anything else,
        // such as "155", is treated as a group and opened recursively. A member found nowhere in
        // `groups` adds nothing.
        if (member.size() == 2 && std::isupper(static_cast<unsigned char>(member[0]))) out->insert(member);
        else addTerritories(groups, member, out);
    }
}

// The languages official in each territory, nationally or in fact ("de_facto_official"), from
// the territory information: a <territory> line, then a <languagePopulation> line per language.
void readOfficialLanguages(const std::string& supplemental, std::map<std::string, std::set<std::string>>* out) {
    // The regular expression matches only the start of the type, so "zh_Hant" is read as "zh".
    static const std::regex territory(R"re(<territory type="([A-Z]{2})")re");
    static const std::regex language(R"re(<languagePopulation type="([a-z]+)[^"]*"[^>]*officialStatus="(official|de_facto_official)")re");
    std::istringstream lines(supplemental);
    std::string current;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        // A <territory> line sets the current territory and its closing tag clears it. A language
        // line therefore counts only between the two.
        if (std::regex_search(line, m, territory)) current = m[1];
        else if (line.find("</territory>") != std::string::npos) current.clear();
        else if (!current.empty() && std::regex_search(line, m, language)) (*out)[current].insert(m[1]);
    }
}

}  // namespace

std::string divisionKey(const std::string& alpha2, const std::string& englishName) {
    return foldName(alpha2) + "|" + foldName(englishName);
}

// A three-character code is first mapped to alpha-2, so "DEU" becomes "DE" and then its German
// name. An unknown alpha-3 gives an empty string. Any other length is looked up directly as
// alpha-2.
std::string Cldr::germanName(const std::string& code) const {
    std::string a2 = code;
    if (code.size() == 3) {
        const auto it = alpha3To2.find(code);
        if (it == alpha3To2.end()) return {};
        a2 = it->second;
    }
    const auto it = germanTerritory.find(a2);
    return it == germanTerritory.end() ? std::string() : it->second;
}

bool readCldr(const std::string& root, Cldr* cldr, std::string* err) {
    std::string de, en, supplemental;
    // All three files are required, and readFile reports the failure through `err`.
    if (!readFile(root + "/common/main/de.xml", &de, err) || !readFile(root + "/common/main/en.xml", &en, err) ||
        !readFile(root + "/common/supplemental/supplementalData.xml", &supplemental, err)) {
        return false;
    }
    // Territory names: the plain form, or the short form where that is a word rather than an
    // abbreviation ("Hongkong" for the long administrative name, but not "UK").
    static const std::regex territory(R"re(<territory type="([A-Z]{2})"( alt="([a-z]+)")?>([^<]+)</territory>)re");
    std::map<std::string, std::string> shortNames;
    for (auto it = std::sregex_iterator(de.begin(), de.end(), territory); it != std::sregex_iterator(); ++it) {
        const std::string code = (*it)[1];
        const std::string alt = (*it)[3];
        const std::string name = unescapeXml((*it)[4]);
        // The plain form becomes the name and a short form that is a word is kept aside. Every
        // other alternative, including short abbreviations and variants, goes to the others list.
        if (alt.empty()) cldr->germanTerritory[code] = name;
        else if (alt == "short" && !isAbbreviation(name)) shortNames[code] = name;
        else cldr->germanTerritoryOthers[code].push_back(name);  // "Osttimor", "UK"
    }
    // The swap waits until after the loop because the plain form may come before or after its
    // short form in the file. The long form moves to the others list, and if no plain form was
    // read, an empty name is added there.
    for (const auto& [code, name] : shortNames) {
        cldr->germanTerritoryOthers[code].push_back(cldr->germanTerritory[code]);
        cldr->germanTerritory[code] = name;
    }
    for (auto it = std::sregex_iterator(en.begin(), en.end(), territory); it != std::sregex_iterator(); ++it) {
        // Alternative English forms such as "UK" match too. When a name occurs under several
        // codes, the last one read wins.
        cldr->englishTo2[unescapeXml((*it)[4])] = (*it)[1];
    }

    static const std::regex codes(R"re(<territoryCodes type="([A-Z]{2})"([^/]*)/>)re");
    static const std::regex numeric(R"re(numeric="([0-9]{3})")re");
    static const std::regex alpha3(R"re(alpha3="([A-Z]{3})")re");
    for (auto it = std::sregex_iterator(supplemental.begin(), supplemental.end(), codes); it != std::sregex_iterator(); ++it) {
        const std::string a2 = (*it)[1];
        const std::string rest = (*it)[2];
        std::smatch m;
        // The alpha-3 mapping is stored in both directions, so germanName and the
        // alpha-2-to-alpha-3 lookup share the same source.
        if (std::regex_search(rest, m, alpha3)) {
            cldr->alpha3To2[m[1]] = a2;
            cldr->alpha2To3[a2] = m[1];
        }
        if (std::regex_search(rest, m, numeric)) cldr->numericTo2[m[1]] = a2;
    }

    // Regions as the CLDR groups them; deprecated and overlapping groupings are left out.
    static const std::regex group(R"re(<group type="([0-9A-Z]{3}|[A-Z]{2})" contains="([^"]+)"\s*/>)re");
    std::map<std::string, std::vector<std::string>> groups;
    for (auto it = std::sregex_iterator(supplemental.begin(), supplemental.end(), group); it != std::sregex_iterator(); ++it) {
        // A group type that appears twice gets the members of both entries appended to one list.
        std::vector<std::string>& members = groups[(*it)[1]];
        for (const std::string& member : split((*it)[2].str(), ' ')) members.push_back(member);
    }
    addTerritories(groups, "150", &cldr->europe);
    addTerritories(groups, "019", &cldr->americas);
    readOfficialLanguages(supplemental, &cldr->officialLanguages);

    const auto english = exemplarCities(en);
    // A city is matched by its English exemplar name and by the name its zone id carries
    // ("Kyiv" and "Kiev").
    for (const auto& [zone, german] : exemplarCities(de)) {
        const auto it = english.find(zone);
        // For "Europe/Kiev" the English exemplar is "Kyiv" and the zone's own name is "Kiev", so
        // the city gets two entries. When the two names are equal, only one entry is added. A zone
        // with no German exemplar gets no entry at all.
        if (it != english.end() && it->second != cityOfZone(zone)) cldr->germanCities.push_back({it->second, german, zone});
        cldr->germanCities.push_back({cityOfZone(zone), german, zone});
    }
    // Each zone's exemplar city in the official languages of every territory, where the CLDR has
    // the language ("Београд", "Київ"): the names a place goes by in its own country.
    std::set<std::string> languages;
    for (const auto& [territory, official] : cldr->officialLanguages) languages.insert(official.begin(), official.end());
    // The languages form a sorted set, so each zone's names are appended in language-code order. A
    // language whose file is missing is skipped without an error.
    for (const std::string& language : languages) {
        std::string xml;
        if (!readFile(root + "/common/main/" + language + ".xml", &xml, nullptr)) continue;
        for (const auto& [zone, name] : exemplarCities(xml)) cldr->zoneNames[zone].emplace_back(language, name);
    }
    std::string divisionsDe, divisionsEn;
    if (!readFile(root + "/common/subdivisions/de.xml", &divisionsDe, err) ||
        !readFile(root + "/common/subdivisions/en.xml", &divisionsEn, err)) {
        return false;
    }
    const auto englishDivisions = divisionNames(divisionsEn);
    for (const auto& [code, german] : divisionNames(divisionsDe)) {
        const auto it = englishDivisions.find(code);
        // The first two letters of a division code are its country, so "cnbj" is keyed under "cn".
        // A division without an English name is left out.
        if (it != englishDivisions.end()) cldr->germanDivisions[divisionKey(code.substr(0, 2), it->second)] = german;
    }
    // The files may all be read and still yield nothing. An empty territory-name map or alpha-3
    // map fails the read.
    if (cldr->germanTerritory.empty() || cldr->alpha3To2.empty()) {
        if (err) *err = root + ": no territory names or codes found";
        return false;
    }
    return true;
}

namespace {

// "+382931-0871643" or "+5026+03031": latitude then longitude in degrees, minutes (seconds).
bool zonePoint(const std::string& text, ot::Point* at) {
    // The search starts at index 1 to step past the latitude's own sign. For "+5026+03031" the
    // split is at 5: the latitude is 50 + 26/60 ≈ 50.433 and the longitude is 30 + 31/60 ≈ 30.517.
    const size_t split = text.find_first_of("+-", 1);
    if (split == std::string::npos) return false;
    const auto degrees = [](const std::string& part, size_t degreeDigits, double* out) {
        const size_t digits = part.size() - 1;
        // Only degrees plus minutes, or degrees plus minutes plus seconds, are accepted. "+382931"
        // has 6 digits, so it reads as 38 + 29/60 + 31/3600.
        if (digits != degreeDigits + 2 && digits != degreeDigits + 4) return false;
        double value = std::stod(part.substr(1, degreeDigits)) + std::stod(part.substr(1 + degreeDigits, 2)) / 60.0;
        if (digits == degreeDigits + 4) value += std::stod(part.substr(3 + degreeDigits, 2)) / 3600.0;
        *out = part[0] == '-' ? -value : value;
        return true;
    };
    return degrees(text.substr(0, split), 2, &at->lat) && degrees(text.substr(split), 3, &at->lon);
}

}  // namespace

bool placeZoneCities(const std::string& root, const std::string& zoneTab, Cldr* cldr, std::string* err) {
    std::string table, aliases;
    if (!readFile(zoneTab, &table, err) || !readFile(root + "/common/bcp47/timezone.xml", &aliases, err)) return false;
    struct Place {
        std::string country;
        ot::Point at;
    };
    std::map<std::string, Place> places;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = split(line, '\t');
        Place place;
        // Comment lines, lines with fewer than three tab-separated fields and lines with
        // unreadable coordinates are skipped. The fields are country, coordinates and zone id.
        if (fields.size() < 3 || !zonePoint(fields[1], &place.at)) continue;
        place.country = fields[0];
        places[fields[2]] = place;
    }
    // The CLDR names some zones by an older id ("Europe/Kiev" for "Europe/Kyiv").
    static const std::regex alias(R"re(alias="([^"]+)")re");
    // Each alias attribute lists the ids of one zone. If any of them is in the table, the last one
    // found gives its place to every id. emplace leaves ids that already have their own place
    // untouched.
    for (auto it = std::sregex_iterator(aliases.begin(), aliases.end(), alias); it != std::sregex_iterator(); ++it) {
        const std::vector<std::string> ids = split((*it)[1].str(), ' ');
        const Place* known = nullptr;
        for (const std::string& id : ids)
            if (const auto found = places.find(id); found != places.end()) known = &found->second;
        if (!known) continue;
        const Place copy = *known;
        for (const std::string& id : ids) places.emplace(id, copy);
    }
    for (Cldr::ZoneCity& city : cldr->germanCities) {
        const auto found = places.find(city.zone);
        // A city whose zone has no place stays with `placed` false. The function still returns
        // true even when no city is placed.
        if (found == places.end()) continue;
        city.country = found->second.country;
        city.at = found->second.at;
        city.placed = true;
    }
    return true;
}

}  // namespace worlddata
