// The node's warning about a colour list whose entries colour nothing: a name that is no country,
// continent or region, or a colour that is none. The entries are checked against the most
// detailed world set, which knows every country the others know.

#include <string>
#include <vector>

#include "instance/caches.hpp"
#include "instance/orbiterra_plugin.hpp"
#include "instance/param_readers.hpp"
#include "ot/colour_list.hpp"
#include "resources/ui_text.hpp"

namespace {

constexpr char kColourListMessageId[] = "ot_colour_list";

}  // namespace

void OrbiterraPlugin::updateColourListStatus(double time) {
    const std::string list = pstr(countryColoursParam, time);
    std::vector<std::string> unused;
    if (!list.empty()) {
        const ot::Dataset& land = dataset(10, Layer::Land);
        if (!land.records.empty()) unused = ot::unusedColourEntries(land, list);
    }
    if (unused.empty()) {
        if (colourListWarned) clearPersistentMessage();
        colourListWarned = false;
        return;
    }
    std::string text = uiText("Eigene Farben je Land: nicht erkannt: ");
    for (size_t i = 0; i < unused.size(); ++i) text += (i ? "; " : "") + unused[i];
    setPersistentMessage(OFX::Message::eMessageWarning, kColourListMessageId, text);
    colourListWarned = true;
}
