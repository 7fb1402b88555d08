#include "german_names.hpp"

#include <map>
#include <utility>
#include <vector>

namespace worlddata {

// Units of Natural Earth's countries that the CLDR's German territory names lack: disputed
// areas, bases and small territories. Source: the titles of the German-language Wikipedia's
// articles on these areas (de.wikipedia.org, as of 2024), written down by hand; where the title
// is the English name, the German description in common use.
std::string germanUnitName(const std::string& naturalEarthName) {
    static const std::map<std::string, std::string> kNames = {
        {"Ashmore and Cartier Is.", "Ashmore- und Cartierinseln"},
        {"Bajo Nuevo Bank", "Bajo Nuevo"},
        {"Clipperton I.", "Clipperton-Insel"},
        {"Coral Sea Is.", "Korallenmeerinseln"},
        {"Cyprus U.N. Buffer Zone", "UN-Pufferzone auf Zypern"},
        {"Dhekelia", "Dekelia"},
        {"Indian Ocean Ter.", "Australische Territorien im Indischen Ozean"},
        {"N. Cyprus", "Nordzypern"},
        {"Scarborough Reef", "Scarborough-Riff"},
        {"Serranilla Bank", "Serranilla-Bank"},
        {"Siachen Glacier", "Siachen-Gletscher"},
        {"Spratly Is.", "Spratly-Inseln"},
        {"USNB Guantanamo Bay", "US-Marinestützpunkt Guantánamo"},
    };
    const auto it = kNames.find(naturalEarthName);
    return it == kNames.end() ? std::string() : it->second;
}

// German names of countries in everyday use that neither the CLDR nor the gazetteer's German
// catalog carries: the part or the older name that German speakers use for the whole, and the
// abbreviations German writes for a country (VAE, DR Kongo, ZAR; the CLDR has USA and UK).
// Source: the Duden and the redirects of the German-language Wikipedia (de.wikipedia.org, as of
// 2024).
std::vector<std::string> germanCountryNames(const std::string& alpha2) {
    static const std::map<std::string, std::vector<std::string>> kNames = {
        {"GB", {"Großbritannien", "England", "GB"}},
        {"AE", {"VAE"}},
        {"CD", {"DR Kongo"}},
        {"CF", {"ZAR"}},
        {"NL", {"Holland"}},
        {"BY", {"Weißrussland"}},
        {"MM", {"Birma", "Burma"}},
        {"CV", {"Kap Verde"}},
        {"KG", {"Kirgistan"}},
        {"MD", {"Moldawien"}},
        {"BA", {"Bosnien-Herzegowina"}},
    };
    const auto it = kNames.find(alpha2);
    return it == kNames.end() ? std::vector<std::string>() : it->second;
}

// German names of cities that the gazetteer's German catalog lacks: names a German reader still
// knows and types, whatever the map shows. Source: the German-language Wikipedia's articles on
// these cities (de.wikipedia.org, as of 2024).
std::vector<std::string> germanExonyms(const std::string& naturalEarthName, const std::string& country) {
    struct Row {
        const char* naturalEarthName;
        const char* country;
        const char* german;
    };
    static const Row kRows[] = {
        {"Tallinn", "EE", "Reval"},       {"Ljubljana", "SI", "Laibach"}, {"Zagreb", "HR", "Agram"},
        {"Bratislava", "SK", "Pressburg"}, {"Lvov", "UA", "Lemberg"},     {"Vilnius", "LT", "Wilna"},
        {"Kaunas", "LT", "Kauen"},         {"Klaipeda", "LT", "Memel"},   {"Kosice", "SK", "Kaschau"},
        {"Bydgoszcz", "PL", "Bromberg"},   {"Olsztyn", "PL", "Allenstein"}, {"Novi Sad", "RS", "Neusatz"},
        // Names German used before the transcription of today, or beside it, and still types:
        // the catalog has Kyiw, Charkiw, Windhoek, Shanghai, Ulaanbaatar and Ho-Chi-Minh-Stadt.
        {"Kiev", "UA", "Kyjiw"},           {"Kharkiv", "UA", "Charkow"},  {"Windhoek", "NA", "Windhuk"},
        {"Shanghai", "CN", "Schanghai"},   {"Ulaanbaatar", "MN", "Ulan Bator"},
        {"Ho Chi Minh City", "VN", "Saigon"},
    };
    std::vector<std::string> names;
    for (const Row& row : kRows)
        if (naturalEarthName == row.naturalEarthName && country == row.country) names.push_back(row.german);
    return names;
}

bool olderNameInUse(const std::string& german, const std::string& country) {
    // Older German names of cities below the size that keeps them, which German atlases, the
    // press and the German-language Wikipedia's article titles still use (de.wikipedia.org, as
    // of 2024).
    static const std::pair<const char*, const char*> kInUse[] = {
        {"Lüttich", "BE"}, {"Brügge", "BE"}, {"Triest", "IT"}, {"Trient", "IT"}, {"Tarent", "IT"},
    };
    for (const auto& [name, code] : kInUse)
        if (german == name && country == code) return true;
    return false;
}

// Places that no rule of the build settles, each reviewed by hand. Sources: Natural Earth's own
// bracketed names and alternative names, the gazetteer's city table (its own name at the place's
// point) and the German-language Wikipedia's article titles (de.wikipedia.org, as of 2024).
const ReviewedPlace* reviewedPlace(const std::string& naturalEarthName, const std::string& country) {
    struct Row {
        const char* naturalEarthName;
        const char* country;
        ReviewedPlace place;
    };
    static const Row kRows[] = {
        // German names the sources do not attach: Natural Earth gives Wrocław's only in brackets,
        // and neither the CLDR nor the gazetteer's catalog names the city of the Vatican.
        {"Wroclaw", "PL", {"", "Breslau"}},
        {"Vatican City", "VA", {"", "Vatikanstadt"}},
        // Natural Earth's typo: Plzeň, which German calls Pilsen.
        {"Pizen", "CZ", {"Plzeň", "Pilsen"}},
        // Renamed: the gazetteer's city at the place is Dnipro.
        {"Dnipropetrovsk", "UA", {"", "Dnipro"}},
        // Exonyms spelled as German spells them.
        {"Chernivtsi", "UA", {"", "Czernowitz"}},
        {"Qairouan", "TN", {"", "Kairouan"}},
        // German is an official language of South Tyrol: its own German name.
        {"Bolzano", "IT", {"", "Bozen"}},
        // Ad-hoc transcriptions and wrong towns of the gazetteer's catalog: none of them is a
        // German name, so the place keeps its own ("Tschiföng", "Sukaikida", "Muaskar",
        // "Emamshahr", "Ha Thin", "Samzhubzê" is the district, "Freistadt" a translation of the
        // town's name).
        {"Chifeng", "CN", {"", ""}},
        {"Skikda", "DZ", {"", ""}},
        {"Mascara", "DZ", {"", ""}},
        {"Shahrud", "IR", {"", ""}},
        {"Xigaze", "CN", {"", ""}},
        {"Slobozia", "RO", {"", ""}},
        {"Ha Tinh", "VN", {"", ""}},
        // Natural Earth's spelling is right and the gazetteer's city one letter off it is an
        // older or another transcription, or an English one German does not use: Tekax, Sanandaj,
        // Anqing and Suileng (Pinyin), Alor Setar (renamed from Alor Star), Tartus, Kadugli,
        // Naypyidaw and Larnaka as German writes them.
        {"Tekax", "MX", {"", ""}},
        {"Sanandaj", "IR", {"", ""}},
        {"Anqing", "CN", {"", ""}},
        {"Suileng", "CN", {"", ""}},
        {"Alor Setar", "MY", {"", ""}},
        {"Tartus", "SY", {"", ""}},
        {"Kadugli", "SD", {"", ""}},
        {"Naypyidaw", "MM", {"", ""}},
        {"Larnaka", "CY", {"", ""}},
        // Misspelt or without their accents, and not in the gazetteer's city table: Natural
        // Earth's alternative name (Tianmen, where "Jianmen" lies), the towns' own spelling.
        {"Jianmen", "CN", {"Tianmen", ""}},
        {"Mocambique", "MZ", {"Moçambique", ""}},
        {"Puerto Carreno", "CO", {"Puerto Carreño", ""}},
        {"General Guemes", "AR", {"General Güemes", ""}},
        {"Ypacarai", "PY", {"Ypacaraí", ""}},
        // Renamed in 2014; the gazetteer's city at the place is Bengaluru.
        {"Bangalore", "IN", {"Bengaluru", "", true}},
        // Misspelt, and the German catalog's name of the city is none German uses ("Xiva" is
        // Uzbek, "Gäncä" an older Azerbaijani spelling, "Sri Jayawardenepura" leaves out Kotte).
        {"Khiwa", "UZ", {"Khiva", "Chiwa"}},
        {"Ganca", "AZ", {"Ganja", ""}},
        {"Sri Jawewardenepura Kotte", "LK", {"Sri Jayawardenepura Kotte", ""}},
        // Castelló, its Valencian name, without the accent; the gazetteer's city is Castellón de
        // la Plana.
        {"Castello", "ES", {"Castellón de la Plana", "", true}},
        // Natural Earth's spelling is the town's own and the gazetteer's one letter off it is
        // none: Tiruppur, Sadiqabad, Letpadan and Rudny as the towns and German write them.
        // "Sheikhu Pura" is Sheikhupura split in two; Kpalimé is the town's name today, Palimé
        // the colonial one.
        {"Tiruppur", "IN", {"", ""}},
        {"Sadiqabad", "PK", {"", ""}},
        {"Letpadan", "MM", {"", ""}},
        {"Rudny", "KZ", {"", ""}},
        {"Sheikhu Pura", "PK", {"Sheikhupura", ""}},
        {"Kpalime", "TG", {"Kpalimé", "", true}},
        // German names that the gazetteer lacks or gives only as another transcription
        // ("Banghazi", "Nal'chik", "Sol'-Iletsk"): Bengasi, Naltschik and Sol-Ilezk, as German
        // writes them; Tanger, whose German name differs from the English by one letter.
        {"Banghazi", "LY", {"Benghazi", "Bengasi", true}},
        {"Naltchik", "RU", {"Nalchik", "Naltschik", true}},
        {"Sol-lletsk", "RU", {"Sol-Iletsk", "Sol-Ilezk"}},
        {"Tangier", "MA", {"", "Tanger"}},
        // German names one or two letters off the English, which the rule against other
        // transcriptions would take for one: Mekka, Neu-Delhi, Rosette, Ad-Damir ("EdDamer" run
        // together); Washington without "D.C."; Sialkot, which Natural Earth writes Sialkote.
        {"Makkah", "SA", {"", "Mekka"}},
        {"New Delhi", "IN", {"", "Neu-Delhi"}},
        {"Rashid", "EG", {"", "Rosette"}},
        {"EdDamer", "SD", {"", "Ad-Damir"}},
        {"Washington, D.C.", "US", {"", "Washington"}},
        {"Sialkote", "PK", {"Sialkot", ""}},
        // German names Chile's capital so, to tell it from the other Santiagos; the rule
        // against official long forms would take it for one.
        {"Santiago", "CL", {"", "Santiago de Chile"}},
        // Renamed in 2014, as Bengaluru.
        {"Mangalore", "IN", {"Mangaluru", "", true}},
        {"Mysore", "IN", {"Mysuru", "", true}},
        // The German catalog gives the official long names, which maps do not print.
        {"Xalapa", "MX", {"", ""}},
        {"Paso Robles", "US", {"", ""}},
        // The gazetteer's city at the spot is another town (Genk, Grand Prairie, Morón, Guigang,
        // Beled Hawo across the border, Maldonado, San Ignacio, El Achir, Nzega, Ancón), or
        // goes by an older or colonial name (Wanxian, Prome, Ambrizette, Hell-Ville, St Croix,
        // Nur-Sultan, São João dos Inhamuns), another language's (Lisichansk for the Ukrainian
        // Lysychansk, Khankendi), or a transcription German does not use (ash-Shalif,
        // Nakhichivan): the place keeps Natural Earth's name.
        {"Hasselt", "BE", {"", ""}},
        {"Arlington", "US", {"", ""}},
        {"Puerto Cabello", "VE", {"", ""}},
        {"Hechi", "CN", {"", ""}},
        {"Mandera", "KE", {"", ""}},
        {"Punta del Este", "UY", {"", ""}},
        {"El Cayo", "BZ", {"", ""}},
        {"Bordj Bou Arreridj", "DZ", {"", ""}},
        {"Gikongoro", "RW", {"", ""}},
        {"Balboa", "PA", {"", ""}},
        {"Wanzhou", "CN", {"", ""}},
        {"Pyay", "MM", {"", ""}},
        {"Nzeto", "AO", {"", ""}},
        {"Andoany", "MG", {"", ""}},
        {"Christiansted", "VI", {"", ""}},
        {"Astana", "KZ", {"", ""}},
        {"Taua", "BR", {"", ""}},
        {"Lysychansk", "UA", {"", ""}},
        {"Stepanakert", "AZ", {"", ""}},
        {"Chlef", "DZ", {"", ""}},
        {"Naxcivan", "AZ", {"", ""}},
        // The English name at Arkhangelsk, whose German name the catalog lacks.
        {"Archangel", "RU", {"Arkhangelsk", "Archangelsk", true}},
    };
    for (const Row& row : kRows)
        if (naturalEarthName == row.naturalEarthName && country == row.country) return &row.place;
    return nullptr;
}

}  // namespace worlddata
