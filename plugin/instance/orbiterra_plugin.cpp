#include "instance/orbiterra_plugin.hpp"

OrbiterraPlugin::OrbiterraPlugin(OfxImageEffectHandle handle) : OFX::ImageEffect(handle) {
    // A host that lacks the output clip gets no instance: the fetch raises.
    outputClip = fetchClip("Output");
}
