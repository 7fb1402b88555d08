// The node's warning about a colour list whose entries colour nothing: a name that is no country,
// continent or region, or a colour that is none. The entries are checked against the most
// detailed world set, which knows every country the others know.

#include <algorithm>
#include <cstddef>
#include <string>

#include "instance/caches.hpp"
#include "instance/orbiterra_plugin.hpp"
#include "instance/param_readers.hpp"
#include "ot/colour_list.hpp"
#include "ot/escaped_text.hpp"
#include "resources/ui_text.hpp"

namespace {

constexpr char kColourListMessageId[] = "ot_colour_list";
// The warning names the first few entries and counts the rest: a list of thousands must not
// become a warning of a hundred kilobytes.
constexpr std::size_t kNamedEntries = 5;
// Bytes of an entry as shown, its control characters written as codes.
constexpr std::size_t kEntryBytes = 48;

std::string moreEntriesText(std::size_t count) {
    std::string text = uiText("… und %zu weitere");
    const std::size_t at = text.find("%zu");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(count));
    return text;
}

// The first few entries, each cut and with its control characters as codes, then how many more.
std::string colourListWarning(const ot::UnusedColourEntries& unused) {
    std::string text = uiText("Eigene Farben je Land: nicht erkannt: ");
    const std::size_t named = std::min(unused.entries.size(), kNamedEntries);
    for (std::size_t i = 0; i < named; ++i) text += (i ? "; " : "") + ot::escapedShort(unused.entries[i], kEntryBytes);
    const std::size_t more = unused.entries.size() - named + unused.leftOut;
    if (more > 0) text += (named ? " " : "") + moreEntriesText(more);
    return text;
}

}  // namespace

void OrbiterraPlugin::updateColourListStatus(double time) {
    const std::string list = pstr(countryColoursParam, time);
    ot::UnusedColourEntries unused;
    if (!list.empty()) {
        const ot::Dataset& land = dataset(10, Layer::Land);
        if (!land.records.empty()) unused = ot::unusedColourEntries(land, list);
    }
    if (unused.entries.empty() && unused.leftOut == 0) {
        if (colourListWarned) clearPersistentMessage();
        colourListWarned = false;
        return;
    }
    setPersistentMessage(OFX::Message::eMessageWarning, kColourListMessageId, colourListWarning(unused));
    colourListWarned = true;
}
