#pragma once

// The effect's identifier and version as the host sees them. Test bundles built from the same
// factory give their own identifier, so that a host searching the build tree never finds two
// plug-ins under one identifier.
#ifdef ORBITERRA_TEST_EFFECT_ID
inline constexpr char kEffectId[] = ORBITERRA_TEST_EFFECT_ID;
#else
inline constexpr char kEffectId[] = "com.zeltrano.orbiterra";
#endif
inline constexpr unsigned kEffectMajorVersion = 0;
inline constexpr unsigned kEffectMinorVersion = 5;
