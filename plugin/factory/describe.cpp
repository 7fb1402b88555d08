/*
 * Fills an effect descriptor in two steps that match the host's two describe actions.
 * describeEffect sets the labels, grouping and description, the generator context, three bit
 * depths and the rendering capabilities. describeClipsAndParams defines an optional Source clip
 * and an Output clip, both RGBA or alpha and without tiles, and then passes the descriptor to
 * params::definePage for the controls.
 */
#include "factory/describe.hpp"

#include "params/param_definer.hpp"
#include "resources/ui_text.hpp"

#include <ofxsImageEffect.h>

void describeEffect(OFX::ImageEffectDescriptor& desc) {
    // The label goes through uiText once and the same text fills all three label variants; the
    // grouping string is passed as written.
    const std::string label = uiText("Orbiterra");
    desc.setLabels(label, label, label);
    desc.setPluginGrouping("Orbiterra");
    desc.setPluginDescription(uiText("Animierte Vektor-Weltkarten."));
    desc.addSupportedContext(OFX::eContextGenerator);
    desc.addSupportedBitDepth(OFX::eBitDepthUByte);
    desc.addSupportedBitDepth(OFX::eBitDepthUShort);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(true);
    // Every frame is framed by the output image's bounds, so a tile would get a
    // map of its own: the whole frame is rendered at once.
    desc.setSupportsTiles(false);
    desc.setTemporalClipAccess(false);
    desc.setRenderTwiceAlways(false);
    desc.setSupportsMultipleClipPARs(false);
    desc.setRenderThreadSafety(OFX::eRenderFullySafe);
}

void describeClipsAndParams(OFX::ImageEffectDescriptor& desc) {
    OFX::ClipDescriptor* source = desc.defineClip("Source");
    source->addSupportedComponent(OFX::ePixelComponentRGBA);
    source->addSupportedComponent(OFX::ePixelComponentAlpha);
    source->setSupportsTiles(false);
    // Source is optional, so the host may leave it unconnected.
    source->setOptional(true);

    OFX::ClipDescriptor* output = desc.defineClip("Output");
    output->addSupportedComponent(OFX::ePixelComponentRGBA);
    output->addSupportedComponent(OFX::ePixelComponentAlpha);
    output->setSupportsTiles(false);

    params::definePage(desc);
}
