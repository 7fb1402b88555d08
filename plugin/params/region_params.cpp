/*
 * Defines the local map controls as the row table exported as regionGroup, in page order under a
 * group that starts open. Besides plain values and colours, it holds import, fit and reload
 * buttons and a file path that must exist. It also has two toggles whose animation is left to the
 * host and a status text kept out of render, undo and saving.
 */
#include "params/param_table.hpp"
#include "param_ids.hpp"

namespace params {
namespace {

// regionSource stores the position in this list, and the default 0 is the first entry. Inserting
// an entry anywhere but the end shifts the stored index of every later entry.
constexpr Option kRegionSourceOptions[] = {
    {"Weltkarte / eigene Ortsdatei", "Bisheriger Modus; eigenes Paket optional"},
    {"Hamburg · mitgeliefert", "Straßen, Gewässer, Parks und Gebäude im Hafenbereich"},
    {"Vitte · mitgeliefert", "Ortsdetails und genaue Inselküste"},
    {"Online-Routenkarte", "Straßenkarte aus dem zuletzt geladenen Routenpaket"},
    {"HafenCity–Uetersen · mitgeliefert", "Vorbereitete Online-Straßenkarte für die Beispielroute"},
};

// regionStyle's default 0 selects the first entry.
constexpr Option kRegionStyleOptions[] = {
    {"Klassisch", "Darstellung bestehender Projekte"},
    {"Kartenstudio", "Gefasste Straßen, ruhige Detailstufen und lesbare Namen"},
};

// regionInfo turns off evaluate-on-change, undo and persistence, so writing into it neither
// re-renders, adds an undo step nor is saved. Its default stays untranslated because
// translatedText is not used. regionShow and regionLabels use animationLeftToHost, so the definer
// makes no setAnimates call for them. regionFile uses fileMustExist, which sets
// setFilePathExists(true).
constexpr Row kRows[] = {
    choice(pid::regionSource, "Ortskarte",
        "Mitgelieferte Orte befinden sich vollständig im Plugin. Eigene Ortsdaten ergänzen andere Gebiete. Die Weltkarte bleibt unabhängig davon verfügbar.",
        0, kRegionSourceOptions),
    choice(pid::regionStyle, "Detaildarstellung", nullptr, 0, kRegionStyleOptions),
    toggle(pid::regionCustomColours, "Eigene Detailfarben", nullptr, false),
    colour(pid::regionRoadColour, "Straßenfarbe", nullptr, 0.412, 0.467, 0.525, 1),
    colour(pid::regionCasingColour, "Straßen: Einfassung", nullptr, 0.114, 0.169, 0.22, 1),
    colour(pid::regionParkColour, "Parkfarbe", nullptr, 0.157, 0.345, 0.31, 1),
    colour(pid::regionBuildingColour, "Gebäudefarbe", nullptr, 0.235, 0.294, 0.353, 1),
    colour(pid::regionUrbanColour, "Siedlungsfarbe", nullptr, 0.2, 0.27, 0.33, 1),
    colour(pid::regionAgriculturalColour, "Landschaftsfarbe", nullptr, 0.14, 0.31, 0.26, 1),
    button(pid::regionImport, "Ort suchen …",
        "Öffnet den mitgelieferten Ortsimporter. Bewusste Suche und Download benötigen Internet; das Rendern bleibt offline."),
    button(pid::regionUseImport, "Letzten Import laden",
        "Lädt den im Suchfenster fertig heruntergeladenen Ort und stellt die Ansicht einmal darauf ein."),
    text(pid::regionFile, "Eigene Ortsdatei",
        "origin.otd aus einem lokal vorbereiteten Orbiterra-Ortspaket wählen. Straßen, Wasser, Parks und Gebäude entstehen aus OpenStreetMap; das Plugin rendert danach vollständig offline. Weltweite Ortsnamen lassen sich mit dem Orbiterra-Importhelfer suchen.",
        StringType::FilePath).fileMustExist(),
    toggle(pid::regionShow, "Ortsdetails zeigen", nullptr, true).animationLeftToHost(),
    button(pid::regionFit, "Auf Ort zoomen",
        "Setzt die Ansicht einmal auf das geladene Gebiet, wählt Mercator und setzt Neigung, Drehung und Bildversatz zurück. Beendet eine laufende automatische Kamerafahrt. Danach bleiben Längengrad, Breitengrad und Zoom frei animierbar."),
    toggle(pid::regionLabels, "Lokale Namen", nullptr, true).animationLeftToHost(),
    button(pid::regionReload, "Ortsdaten neu laden"),
    text(pid::regionInfo, "Ortsdaten-Status",
        nullptr,
        StringType::MultiLine, "Ortsdaten wählen: origin.otd aus einem Orbiterra-Paket.").noEvaluateOnChange().noUndo().persistentFlag(false),
};

} // namespace

// Flag::On makes the group start open.
const Group regionGroup = {pid::regionGroup, "Stadt und Ortsdetails", Flag::On, kRows};

} // namespace params
