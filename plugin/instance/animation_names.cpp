// Names along an animation. Each frame places its names as if it stood alone; looked at
// over the whole animation, a name can lose its room for a frame or two and come back. So the
// frames of the animation (from the first key to the last, or the whole clip for a spinning
// globe) are placed once, without drawing, and each name is then written only over its longest
// run of frames.

#include <ot/log.hpp>
#include <ot/view.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "instance/frame.hpp"
#include "instance/name_runs.hpp"
#include "instance/overlay_texts.hpp"
#include "instance/param_readers.hpp"

namespace {

// Frames looked at, at most: a longer animation keeps each frame's own names.
constexpr double kLongestAnimation = 2400.0;

}  // namespace

// The first and last key of all parameters: +inf and -inf where none has a key.
std::pair<double, double> OrbiterraPlugin::keySpan() const {
    double firstKey = INFINITY;
    double lastKey = -INFINITY;
    for (const InspectorControl& control : inspectorControls) {
        const auto* value = dynamic_cast<const OFX::ValueParam*>(control.param);
        if (!value) continue;
        // A host may refuse keys to a parameter that cannot have any.
        try {
            const unsigned keys = value->getNumKeys();
            if (keys == 0) continue;
            firstKey = std::min(firstKey, value->getKeyTime(0));
            lastKey = std::max(lastKey, value->getKeyTime(keys - 1));
        } catch (...) {
            continue;
        }
    }
    return {firstKey, lastKey};
}

std::shared_ptr<const AnimationNames> OrbiterraPlugin::animationNamesFor(const Frame& frame) {
    try {
        // A spinning globe turns on through the whole clip; otherwise the animation runs from the
        // first key of any parameter to the last, and before and after it nothing moves.
        const bool spinning =
            frame.view.projection == ot::kProjectionGlobe && pget(globeSpinParam, frame.t, 0.0) != 0.0;
        double first = 0.0;
        double last = -1.0;
        if (spinning) {
            const OfxRangeD clip = outputClip->getFrameRange();
            first = std::ceil(clip.min);
            last = std::floor(clip.max);
        } else {
            const auto [firstKey, lastKey] = keySpan();
            first = std::floor(firstKey);
            last = std::ceil(lastKey);
        }
        if (!(first < last) || !std::isfinite(first) || !std::isfinite(last) || last - first >= kLongestAnimation)
            return nullptr;

        AnimationNamesFor asked;
        asked.paramChanges = paramChanges.load();
        asked.width = frame.W;
        asked.height = frame.H;
        asked.renderScale = frame.renderScale.x;
        asked.first = static_cast<int>(first);
        asked.last = static_cast<int>(last);
        asked.region = frame.region.get();
        asked.route = frame.snapshot.get();
        std::lock_guard<std::mutex> lock(animationNamesMutex);
        if (animationNames && asked == animationNamesAskedFor) return animationNames;

        std::vector<std::vector<std::string>> countries;
        std::vector<std::vector<std::string>> places;
        for (int at = asked.first; at <= asked.last; ++at) {
            Frame other;
            other.t = at;
            other.renderScale = frame.renderScale;
            other.pixelAspect = frame.pixelAspect;
            other.bounds = frame.bounds;
            other.window = frame.window;
            other.W = frame.W;
            other.H = frame.H;
            other.s = frame.s;
            other.frameRate = frame.frameRate;
            other.seconds = at / frame.frameRate;
            viewAndCamera(other);
            std::vector<std::string>& countryNames = countries.emplace_back();
            std::vector<std::string>& placeNames = places.emplace_back();
            if (!chooseLevel(other)) continue;
            const OverlayTexts texts = placeOverlayTexts(other, false);
            for (const ot::PlacedText& placed : texts.countries.texts) countryNames.push_back(placed.text);
            for (const ot::PlacedText& placed : texts.places.texts) placeNames.push_back(placed.text);
        }
        animationNames = std::make_shared<const AnimationNames>(
            AnimationNames{NameRuns(asked.first, countries, !spinning), NameRuns(asked.first, places, !spinning)});
        animationNamesAskedFor = asked;
        return animationNames;
    } catch (const std::exception& e) {
        ot::logWrite("ERROR", "render: Namen entlang der Animation nicht bestimmt: %s", e.what());
    } catch (...) {
        ot::logWrite("ERROR", "render: Namen entlang der Animation nicht bestimmt");
    }
    return nullptr;
}
