#pragma once

// The effect's identifier and version as the host sees them.
inline constexpr char kEffectId[] = "com.zeltrano.orbiterra";
inline constexpr unsigned kEffectMajorVersion = 0;
inline constexpr unsigned kEffectMinorVersion = 5;
