#pragma once
// Called once per frame after the camera moves, with the frame's view and map style settled.
// The bundle links a version that does nothing; a test bundle links one that writes the
// frame's records out, so tests can see what the parameters turned into.

struct Frame;
class OrbiterraPlugin;

void probeFrame(const OrbiterraPlugin& plugin, const Frame& frame);
