#pragma once
// The effect instance, one per node. This is the instance's construction only:
// it takes the output clip, as every frame will.

#include <ofxsImageEffect.h>

class OrbiterraPlugin : public OFX::ImageEffect {
public:
    explicit OrbiterraPlugin(OfxImageEffectHandle handle);

    void render(const OFX::RenderArguments& args) override;

private:
    OFX::Clip* outputClip = nullptr;
};
