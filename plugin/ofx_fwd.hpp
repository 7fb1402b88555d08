#pragma once
// Forward declarations of the support layer's descriptor classes, so headers need not include it.

namespace OFX {
class ImageEffectDescriptor;
class PageParamDescriptor;
class GroupParamDescriptor;
class ChoiceParamDescriptor;
} // namespace OFX
