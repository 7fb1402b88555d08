/*
 * Defines the first group on the page, exported as presetGroup and opened by default. It holds the
 * interface language control, the two inspector choices, the look preset choice and the map
 * credits toggle. Rows are defined in the listed order, so the language builder's controls come
 * first in the group.
 */
#include "params/param_table.hpp"
#include "param_ids.hpp"

namespace params {
namespace {

// inspectorWorkspace stores an index into this list, and its default 0 is the first entry.
constexpr Option kInspectorWorkspaceOptions[] = {
    {"Schnellstart", "Karte einrichten, markieren und eine Route starten"},
    {"Ansicht und Kamerafahrt", "Kamera, Projektion und Bewegung"},
    {"Karte und Stil", "Land, Wasser, Gitter und Grenzen"},
    {"Beschriftung", "Länder- und Städtenamen"},
    {"Markierung und Pointer", "Länder hervorheben und Orte markieren"},
    {"Reiserouten", "Stationen, Fortschritt und Liniengestaltung"},
    {"Daten und Infobox", "Eigene Farben, Werte und Länderinformationen"},
    {"Licht und Tiefe", "Schatten, Vignette, Globus und Effekte"},
    {"Alle Regler", "Gesamter Funktionsumfang ohne Kompaktfilter"},
};

// inspectorDetail's default 0 is the first entry.
constexpr Option kInspectorDetailOptions[] = {
    {"Kompakt", "Weniger Regler, passend zur gewählten Funktion"},
    {"Vollständig", "Alle Optionen des gewählten Arbeitsbereichs"},
};

// The preset choice stores an index into this list, and its default 0 is the first entry.
constexpr Option kPresetOptions[] = {
    {"Standard", "hell auf anthrazit"},
    {"Nachtaufnahme", "dunkel mit Lichtern und Glühen"},
    {"Atlas", "hell, mit Grenzen, Namen und Gradnetz"},
    {"Signal", "anthrazit, rote Markierung, Puls"},
    {"Rasterpunkte", "Land als Punktraster"},
    {"Studio", "geneigt mit Tiefenschärfe"},
    {"Nachtseite", "Globus mit Tag-und-Nacht-Grenze, Sternen und Sonne"},
    {"Vergleich", "gedämpfte Karte für eigene Farben und Werte"},
    {"Studio – Kartenansicht", "Graphit, Navy, helle Namen und blaue Routen"},
    {"Studio – Nachtlicht", "tiefes Navy, dezente Stadtlichter und blaue Akzente"},
    {"Pixel Radar", "Punktraster, leuchtende Konturen und frei wählbare Farben"},
};

// The two inspector choices turn off evaluate-on-change and undo but are explicitly persistent.
// Changing them is saved with the project without a re-render or an undo step. showMapCredits is a
// toggle that animated() makes animatable, although toggles otherwise do not animate.
constexpr Row kRows[] = {
    languageControl(),
    choice(pid::inspectorWorkspace, "Arbeitsbereich",
        "Schnellstart zeigt die wichtigsten Regler. Wähle einen Bereich für gezieltes Arbeiten oder Alle Regler für den gesamten Inspector. Das Bild bleibt unverändert.",
        0, kInspectorWorkspaceOptions).noEvaluateOnChange().noUndo().persistentFlag(true),
    choice(pid::inspectorDetail, "Reglerumfang",
        "Kompakt zeigt passende Optionen aktiver Funktionen. Vollständig zeigt auch Feinheiten und inaktive Optionen im gewählten Bereich. Alle Regler zeigt immer alles.",
        0, kInspectorDetailOptions).noEvaluateOnChange().noUndo().persistentFlag(true),
    choice(pid::preset, "Look",
        "Setzt mehrere Regler auf einmal. Danach lässt sich alles einzeln weiterdrehen — das Preset ist ein Startpunkt, keine Sperre.",
        0, kPresetOptions),
    toggle(pid::showMapCredits, "Quellenhinweis im Bild",
        "Blendet die Quellenzeile unten links ein, sobald eine Ortskarte oder eine Route zu sehen ist. Standardmäßig aus. Für veröffentlichte OSM-Karten die nötige Attribution selbst passend platzieren; bei kartenbetonten Filmen den Kartenhinweis zumindest kurz lesbar zeigen. Siehe Hilfe und Orbiterra.ofx.bundle/Contents/Resources/Handbuch/quellenhinweis.md.",
        false).animated(),
};

} // namespace

// Flag::On starts the group open.
const Group presetGroup = {pid::presetGroup, "Studio", Flag::On, kRows};

} // namespace params
