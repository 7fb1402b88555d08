#pragma once
// The effect instance, one per node. So far only its construction: it takes
// the output clip, which every frame is drawn into.

#include <ofxsImageEffect.h>

class OrbiterraPlugin : public OFX::ImageEffect {
public:
    explicit OrbiterraPlugin(OfxImageEffectHandle handle);

private:
    OFX::Clip* outputClip = nullptr;
};
