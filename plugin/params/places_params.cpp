/*
 * Defines the city and country label controls as one row table exported as placesGroup. Each row
 * becomes a host parameter in the listed order, so all city rows come before the country rows on
 * the page. The font file row is a file path string with no existence check. placesMinPop is the
 * only row here that opts out of animation.
 */
#include "params/param_table.hpp"
#include "param_ids.hpp"

namespace params {
namespace {

// labelFont stores an index into this list, and its default 0 is the first entry. Each translated
// hint is appended to the parameter's hint.
constexpr Option kLabelFontOptions[] = {
    {"Inter", "neutral"},
    {"Archivo Narrow", "schmal, für dichte Regionen"},
    {"Source Serif 4", "Atlas- und Lehrbuch-Look"},
    {"Space Grotesk", "technisch, modern"},
    {"JetBrains Mono", "Schreibmaschine"},
};

// labelMode's default index 0 selects the first entry, which its hint describes as constant size.
constexpr Option kLabelModeOptions[] = {
    {"Größenkonstant", "wie bei Kartendiensten"},
    {"Mitskalierend", "Teil der Karte"},
};

// placesMinPop uses notAnimated, so the population threshold keeps one value over time even though
// doubles animate by default. Only placesOutline, labelSize and labelRank set a step. labelRank's
// hard range of 1 to 10 is wider than its slider range of 2 to 10.
constexpr Row kRows[] = {
    toggle(pid::placesShow, "Städte zeigen", nullptr, false),
    text(pid::placesOnly, "Städte: Nur diese Orte",
        "Kommagetrennt, etwa: Berlin, Tokyo, New York. Ist das Feld gefüllt, werden nur diese Orte gezeigt und die Einwohnerschwelle darunter spielt keine Rolle mehr. Leer = alle Orte ab der Schwelle.",
        StringType::SingleLine),
    number(pid::placesMinPop, "Städte: Ab Einwohnern",
        "Kleinere Orte weglassen. Sonst ist Europa ein Punktebrei.",
        1000000, {0, 30000000}, {0, 5000000}).notAnimated(),
    number(pid::placesDotSize, "Städte: Punktgröße", nullptr, 3.5, {0.5, 30}, {1, 12}),
    number(pid::placesTextSize, "Städte: Schriftgröße", nullptr, 1, {0.2, 4}, {0.5, 2}),
    colour(pid::placesDotColour, "Städte: Punktfarbe", nullptr, 0.91, 0.137, 0.102, 1),
    colour(pid::placesTextColour, "Städte: Schriftfarbe", nullptr, 0.09, 0.1, 0.12, 0.95),
    number(pid::placesOutline, "Städte: Umriss",
        "Kontur hinter dem Ortsnamen. Ein Ortsname liegt mal auf hellem Land und mal auf dunklem Wasser — ohne Umriss verschwindet er auf einem von beiden. 1,5 bis 2,5 reicht.",
        0, {0, 8}, {0, 4}, 0.1),
    colour(pid::placesOutlineColour, "Städte: Umrissfarbe", nullptr, 1, 1, 1, 0.85),
    toggle(pid::placesNames, "Städte: Namen anzeigen", nullptr, true),
    toggle(pid::showLabels, "Ländernamen zeigen", nullptr, false),
    choice(pid::labelFont, "Länder: Schrift", nullptr, 0, kLabelFontOptions),
    text(pid::labelFontFile, "Länder: Eigene Schrift",
        "Pfad zu einer .ttf- oder .otf-Datei. Leer = die Auswahl oben.",
        StringType::FilePath),
    choice(pid::labelMode, "Länder: Verhalten",
        "Größenkonstant: die Schrift bleibt gleich gross, kleine Länder verschwinden beim Herauszoomen. Mitskalierend: die Schrift ist Teil der Karte und waechst mit.",
        0, kLabelModeOptions),
    number(pid::labelSize, "Länder: Schriftgröße", nullptr, 1, {0.1, 6}, {0.4, 2.5}, 0.05),
    colour(pid::labelColour, "Länder: Schriftfarbe", nullptr, 0.09, 0.1, 0.12, 0.92),
    number(pid::labelRank, "Länder: Ausblendschwelle",
        "Nur Länder bis zu dieser Wichtigkeit beschriften. 10 zeigt alle, 3 nur die großen. Natural Earth liefert die Rangfolge mit.",
        10, {1, 10}, {2, 10}, 0.5),
    toggle(pid::labelUpper, "Länder: Großbuchstaben", nullptr, false),
    toggle(pid::labelBoxes, "Länder: Label-Rahmen",
        "Eckiger Rahmen in Textfarbe; Hintergrund nutzt die Umrissfarbe. Passt zum Pixel-/Radar-Look.",
        false),
    number(pid::labelOutline, "Länder: Umriss",
        "Kontur hinter der Schrift, damit sie auf unruhigem Grund lesbar bleibt. 0 = aus.",
        0, {0, 10}, {0, 4}),
    colour(pid::labelOutlineColour, "Länder: Umrissfarbe", nullptr, 0, 0, 0, 0.7),
};

} // namespace

// Flag::Unset leaves whether the group starts open to the host.
const Group placesGroup = {pid::placesGroup, "Beschriftung", Flag::Unset, kRows};

} // namespace params
