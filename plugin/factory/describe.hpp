#pragma once

namespace OFX {
class ImageEffectDescriptor;
}

// The describe action's settings: labels, contexts, depths and capabilities.
void describeEffect(OFX::ImageEffectDescriptor& desc);

// The describe-in-context action's content: the two clips, the page, the ten
// groups and every control in page order.
void describeClipsAndParams(OFX::ImageEffectDescriptor& desc);
