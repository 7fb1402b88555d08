/*
 * Defines the country marking, glow and pointer controls as one row table exported as markGroup.
 * The definer turns each row into a host parameter in the listed order. Doubles and colours
 * animate by the kind's convention. Toggles, texts, the pointer style choice and the ring count do
 * not animate. The jump button carries no value, animation or flags; the definer gives it only a
 * label, a hint and a place.
 */
#include "params/param_table.hpp"
#include "param_ids.hpp"

namespace params {
namespace {

// pointerStyle stores an index into this list, and its default 0 is the first entry. Each option
// hint is translated and added to the parameter's hint.
constexpr Option kPointerStyleOptions[] = {
    {"Fläche", ""},
    {"Umriss", ""},
    {"Pulsring", "läuft von selbst"},
    {"Kartenpin", "Am geografischen Ziel verankerte Markierung"},
};

// Each range pair is the hard min and max, then the slider min and max. fitZoom, glowPulseSpeed
// and pointerGlowGain pass a step, because the definer sets an increment only when it is nonzero.
// pointerRings is the only integer row, so its default and ranges are cast to int and it does not
// animate. Rows keep this order on the page, so the jump button sits between the country text and
// the continuous framing toggle that its hint refers to.
constexpr Row kRows[] = {
    text(pid::markCountry, "Länder markieren (mit Komma)",
        "Ein oder mehrere Länder, kommagetrennt: Deutschland, Frankreich. Deutsch, Englisch oder Kürzel (DEU). Leer = keine Markierung. Unbekannte Namen bleiben folgenlos.",
        StringType::SingleLine),
    button(pid::jumpToCountry, "Ansicht auf das Land setzen",
        "Schreibt Längengrad, Breitengrad und Zoom einmalig auf das erste Land oder die erste Stadt oben. Danach kannst du die Regler frei weiterdrehen und keyframen — im Gegensatz zum Schalter darunter, der sie bei jedem Bild überschreibt."),
    toggle(pid::frameCountry, "Auf Land zoomen (laufend)",
        "Hält die Ansicht dauerhaft auf dem Land. Längengrad, Breitengrad und Zoom werden dabei ignoriert — für eine eigene Kamerafahrt lieber den Knopf darüber benutzen.",
        false),
    number(pid::fitZoom, "Zoomanpassung",
        "Feinjustierung für 'Auf Land zoomen'. 1 = das Land fuellt das Bild, kleiner zeigt mehr Umgebung, größer geht näher heran.",
        1, {0.05, 10}, {0.2, 3}, 0.01),
    colour(pid::markColour, "Markierungsfarbe", nullptr, 0.91, 0.137, 0.102, 1),
    toggle(pid::onlyHighlighted, "Nur markierte Länder zeichnen",
        "Alles andere Land bleibt weg. Zusammen mit ausgeschaltetem Wasser ergibt das ein freigestelltes Land auf durchsichtigem Grund, das du in Fusion über etwas anderes legen kannst.",
        false),
    toggle(pid::markGlow, "Markierung: Glühen",
        "Wirkt am stärksten, wenn das Land dunkel und die Markierung hell ist.",
        false),
    number(pid::glowSize, "Markierung: Glühgröße",
        "In Pixeln, bezogen auf 1080p — im 4K-Export sieht es dadurch gleich aus.",
        45, {0, 400}, {0, 150}),
    number(pid::glowGain, "Markierung: Glühstärke", nullptr, 1.5, {0, 4}, {0, 3}),
    number(pid::glowPulse, "Markierung: Pulsstärke",
        "0 = ruhiges Glühen. 1 = schwingt bis auf null herunter. Laeuft von selbst mit der Zeit, es braucht keine Keyframes.",
        0, {0, 1}, {0, 1}),
    number(pid::glowPulseSpeed, "Markierung: Pulstempo",
        "Schwingungen je Sekunde. Unabhaengig von der Bildrate.",
        0.6, {0.05, 10}, {0.1, 3}, 0.05),
    toggle(pid::pointerShow, "Pointer zeigen", nullptr, false),
    text(pid::pointerCountries, "Pointer: Länder (mit Komma)",
        "Kommagetrennt, etwa: Germany, France, Japan",
        StringType::SingleLine),
    choice(pid::pointerStyle, "Pointer: Stil", nullptr, 0, kPointerStyleOptions),
    colour(pid::pointerColour, "Pointer: Farbe", nullptr, 0.91, 0.137, 0.102, 1),
    number(pid::pointerWidth, "Pointer: Linienstärke", nullptr, 2.5, {0.1, 20}, {0.5, 8}),
    integer(pid::pointerRings, "Pointer: Ringe", nullptr, 3, {1, 8}, {1, 6}),
    number(pid::pointerSpeed, "Pointer: Tempo", "Umläufe je Sekunde. Laeuft ohne Keyframes.", 0.6, {0.05, 6}, {0.1, 2}),
    number(pid::pointerRadius, "Pointer: Radius", nullptr, 60, {5, 500}, {20, 200}),
    toggle(pid::pointerGlow, "Pointer: Glühen", nullptr, false),
    number(pid::pointerGlowSize, "Pointer: Glühgröße", nullptr, 30, {0, 200}, {0, 80}),
    number(pid::pointerGlowGain, "Pointer: Glühstärke",
        "Wie kräftig das Glühen des Pointers aufträgt.",
        1.2, {0, 4}, {0, 3}, 0.05),
    number(pid::pointerDotSize, "Pointer: Punktgröße für Städte",
        "Eine Stadt ist ein Punkt und hat keine Fläche zum Einfärben. Bei den Stilen Fläche und Umriss wird dort deshalb ein Punkt beziehungsweise ein Kreis in dieser Größe gezeichnet. Der Pulsring braucht ihn nicht.",
        14, {2, 120}, {4, 40}),
};

} // namespace

// Flag::Unset leaves the group's open state to the host. The group's place on the page comes from
// its position in pageGroups.
const Group markGroup = {pid::markGroup, "Markierung", Flag::Unset, kRows};

} // namespace params
