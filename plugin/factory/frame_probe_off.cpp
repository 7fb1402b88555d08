/*
 * Defines probeFrame so that it ignores both arguments and does nothing.
 */
#include "instance/frame_probe.hpp"

void probeFrame(const OrbiterraPlugin&, const Frame&) {}
