/*
 * Formats the navigation display's values as short strings with decimal commas, and cleans free
 * text before it is drawn. Values that cannot be shown become an em dash. sanitiseHudText keeps
 * printable ASCII, turns control bytes into spaces, and copies a multi-byte character only when
 * its lead and continuation bytes fall in the expected ranges.
 */
#include "draw/overlays/navigation_text.hpp"

#include <algorithm>
#include <cmath>

#include "draw/overlays/number_text.hpp"

namespace ot {

namespace {

constexpr size_t kMaxHudTextBytes = 512;
constexpr const char* kDash = "\u2014";

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
size_t sequenceLength(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

}  // namespace

double clampHudUnit(double v) { return std::isfinite(v) && v > 0.0 ? std::min(v, 1.0) : 0.0; }

std::string sanitiseHudText(const std::string& text) {
    std::string clean;
    size_t i = 0;
    while (i < text.size() && clean.size() < kMaxHudTextBytes) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            clean += ' ';
            ++i;
            continue;
        }
        if (c < 0x7F) {
            clean += static_cast<char>(c);
            ++i;
            continue;
        }
        const size_t n = sequenceLength(c);
        // A lead byte whose sequence runs past the end, or meets a byte that is not a continuation
        // byte, is skipped alone; the bytes after it are then judged on their own.
        bool whole = n > 0 && i + n <= text.size();
        for (size_t k = 1; whole && k < n; ++k) {
            const unsigned char follow = static_cast<unsigned char>(text[i + k]);
            whole = follow >= 0x80 && follow <= 0xBF;
        }
        if (!whole) {
            ++i;
            continue;
        }
        // Characters are appended only whole, and one that would pass 512 bytes stops the loop, so
        // the text is never cut inside a sequence.
        if (clean.size() + n > kMaxHudTextBytes) break;
        clean.append(text, i, n);
        i += n;
    }
    return clean;
}

std::string hudDistanceText(double metres) {
    // !(metres > 0.0) rejects zero, negatives and NaN in one test; 12345 gives "12,3 km" and
    // 250000 gives "250 km".
    if (!std::isfinite(metres) || !(metres > 0.0) || metres > 1e9) return kDash;
    if (metres < 1000.0) return decimalCommaNumber(std::round(metres), 0) + " m";
    return decimalCommaNumber(metres / 1000.0, metres < 100000.0 ? 1 : 0) + " km";
}

std::string hudPercentText(double progress) {
    // Rounded first so only a whole number is printed; 0.126 gives "13 %".
    return decimalCommaNumber(std::round(clampHudUnit(progress) * 100.0), 0) + " %";
}

double hudAngle(double rotationDegrees) {
    if (!std::isfinite(rotationDegrees)) return 0.0;
    // fmod keeps the sign of its argument, so -90 stays -90 here and the addition below turns it
    // into 270.
    double theta = std::fmod(rotationDegrees, 360.0);
    if (theta < 0.0) theta += 360.0;
    return theta + 0.0;  // -0 becomes 0, so that no "-0°" is shown
}

std::string hudAngleText(double theta) { return decimalCommaNumber(theta, 0) + "\u00B0"; }

std::string hudCoordinateText(double value, double limit, const char* positive, const char* negative) {
    if (!std::isfinite(value) || std::fabs(value) > limit) return kDash;
    // Prints the magnitude and chooses the letter by sign; -33.8688 with "N" and "S" gives
    // "33,8688° S".
    return decimalCommaNumber(std::fabs(value), 4) + "\u00B0 " + (value >= 0.0 ? positive : negative);
}

}  // namespace ot
