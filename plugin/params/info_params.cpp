/*
 * Describes the info box controls as rows exported as infoGroup, which definePage turns into host
 * parameters in the order listed. The definer animates doubles and colours by kind. The toggles,
 * texts and position choice stay unanimated.
 */
#include "params/param_table.hpp"
#include "param_ids.hpp"

namespace params {
namespace {

// The position choice stores an index into this list, so the row's default 0 is the first entry.
constexpr Option kInfoPositionOptions[] = {
    {"Links oben", ""},
    {"Rechts oben", ""},
    {"Links unten", ""},
    {"Rechts unten", ""},
};

// The fields text default is kept literal, because no row here calls translatedText. infoSize may
// go from 0.3 to 4, while its slider shows only 0.5 to 2.
constexpr Row kRows[] = {
    toggle(pid::infoShow, "Infobox",
        "Zeigt Daten zum Land in der Bildmitte. Liegt dort Wasser, bleibt die Box aus.",
        false),
    text(pid::infoCountry, "Festes Land", "Leer = das Land in der Bildmitte.", StringType::SingleLine),
    text(pid::infoFields, "Felder",
        "Kommagetrennt aus: pop, gdp, continent, region, subregion, income, economy, iso",
        StringType::SingleLine, "pop,gdp,continent,region"),
    colour(pid::infoTextColour, "Schriftfarbe", nullptr, 0.95, 0.95, 0.95, 1),
    colour(pid::infoAccentColour, "Akzentfarbe", nullptr, 0.91, 0.137, 0.102, 1),
    colour(pid::infoBackColour, "Hintergrund", nullptr, 0, 0, 0, 0.55),
    number(pid::infoSize, "Größe", nullptr, 1, {0.3, 4}, {0.5, 2}),
    choice(pid::infoPosition, "Position", nullptr, 0, kInfoPositionOptions),
    toggle(pid::infoCompact, "Zahlen kompakt", "8,6 Mio statt 8.600.000.", true),
};

} // namespace

const Group infoGroup = {pid::infoGroup, "Daten", Flag::Unset, kRows};

} // namespace params
