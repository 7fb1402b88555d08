/*
 * Declares the Hilfe group: ten help texts, each a row with a German title and body. The numbers
 * are written into the titles, so any row that is added or moved must be renumbered by hand.
 */
#include "params/param_table.hpp"
#include "param_ids.hpp"

namespace params {
namespace {

// These texts describe controls of other groups and must be kept in step with them. The first says
// that workspace and detail only change the inspector, which matches the workspace and detail
// values the visibility rules read. The fourth asks for a linear 0-to-1 progress keyframe, as the
// custom curve switch's hint does. The sixth repeats the depth blur toggle's need for 3D tilt, and
// the seventh names shadow and depth blur as the costliest. The last names the map and place-name
// sources with their notices.
constexpr Row kRows[] = {
    helpText(pid::help1, "1. Schnellstart",
             "Im Studio einen Look wählen. Unter 'Länder markieren' zum Beispiel Deutschland eingeben und 'Ansicht auf das Land setzen' drücken. Danach bleiben Kamera und Zoom frei einstellbar. Arbeitsbereich und Reglerumfang ändern nur die Bedienung, niemals das Bild."),
    helpText(pid::help2, "2. Namen eingeben",
             "Deutsch, Englisch oder Kürzel: Deutschland, Germany, DEU — alles wird erkannt. Mehrere immer mit Komma trennen. Unbekannte Namen bleiben folgenlos, sie stehen nur im Log."),
    helpText(pid::help3, "3. Städte gehen überall dort, wo es dabeisteht",
             "Kamerafahrt, Reiserouten und Pointer nehmen Städte ebenso wie Länder, auch gemischt: von Berlin nach Japan. Städtenamen aktivierst du im Arbeitsbereich Beschriftung, einzelne über 'Städte: Nur diese Orte'. Eine Landmarkierung und die Infobox verwenden weiterhin Länderflächen und Länderattribute."),
    helpText(pid::help4, "4. Animieren",
             "Nur den Regler 'Fortschritt' keyframen, von 0 auf 1. Die Form der Bewegung macht die 'Kurve' daneben. Gilt für Kamerafahrt und Reiseroute. Pulsieren braucht gar keine Keyframes."),
    helpText(pid::help5, "5. Glühen wirkt nur mit Kontrast",
             "Dunkles Land, helle Markierung. Auf hellem Land ist das Glühen unsichtbar. Probier das Preset 'Nachtaufnahme'."),
    helpText(pid::help6, "6. Tiefe",
             "Die Tiefenschärfe braucht die 3D-Neigung im Arbeitsbereich Ansicht. Ohne Neigung passiert nichts. Schlagschatten und Vignette wirken auch bei flacher Karte."),
    helpText(pid::help7, "7. Wenn es hakt",
             "Schlagschatten und Tiefenschärfe kosten am meisten Rechenzeit. Zum Scrubben ausschalten, vor dem Export wieder an. Detailstufe auf Automatisch lassen."),
    helpText(pid::help8, "8. Wenn etwas fehlt",
             "Im Studio 'Alle Regler' wählen oder den Reglerumfang auf 'Vollständig' setzen. Für ein neues Parameter-Layout nach einem Update ein frisches Node anlegen. Alte Bildwerte und Keyframes werden durch den Arbeitsbereich nicht verändert. Log: ~/Library/Logs/orbiterra.log"),
    helpText(pid::help9, "9. Ausführliche Anleitung",
             "Vollständiges Handbuch mit allen Reglern: Orbiterra.ofx.bundle/Contents/Resources/Handbuch/handbuch.md im installierten Plugin (der Installer legt es im Ordner OFX des eigenen Benutzerordners ab). Die Abschnitte dort heißen genauso wie hier."),
    helpText(pid::help10, "10. Kartenquellen und Veröffentlichung",
             "Studio: 'Quellenhinweis im Bild' schaltet die Quellenzeile unten links. Ohne automatische Zeile die Attribution selbst passend im Abspann / in der Beschreibung platzieren; bei kartenbetonten Filmen zusätzlich zumindest kurz lesbar im Kartenbild. CREDITS im Paket allein genügen nicht für jede Veröffentlichung. © OpenStreetMap-Mitwirkende: https://www.openstreetmap.org/copyright · OpenMapTiles: https://openmaptiles.org/ · OpenFreeMap: https://openfreemap.org/ · OSRM: https://project-osrm.org/ · Ortsnamen: GeoNames (https://www.geonames.org/), CC BY 4.0, bearbeitet. Anleitung: Orbiterra.ofx.bundle/Contents/Resources/Handbuch/quellenhinweis.md."),
};

} // namespace

// The group holds the ten rows above under the title Hilfe; its flag is Off, where the depth
// group's is Unset.
const Group helpGroup = {pid::helpGroup, "Hilfe", Flag::Off, kRows};

} // namespace params
