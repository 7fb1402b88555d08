#pragma once
// Turns table rows into host parameters, applying what every parameter of a
// kind is given; a row only carries what departs from that.

#include "params/param_table.hpp"

#include "ofx_fwd.hpp"

namespace params {

// Defines one control of `group` (a parameter, or a builder's controls in its
// place) and adds it to the page. Texts are translated on the way.
void defineControl(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor& page,
                   OFX::GroupParamDescriptor& group, const Row& row);

// Defines the page, then every group followed by its controls, in page order.
void definePage(OFX::ImageEffectDescriptor& desc);

} // namespace params
