// The advice of the box that a request past the work bound shows: which values of the request's
// page to lower, or to raise where more means less work, so that the request fits the bound; or,
// where no value of the page makes the work smaller, that it is the part's size.
#pragma once

#include <string>

class FZCreateFrame;
class FZEffectBar;
class FZEffectCellPattern;
class FZEffectGradation;
class FZEffectMetaball;
class FZEffectMotionBlur;
class FZEffectNet;
class FZEffectOutline3D;
class FZEffectPolygon;
class FZEffectProjection;

// The box's text for the request of key (null: unnamed) in the variant its page is in, as
// WorkAdviceVariant chose it from the request's record. width x height is the size of what the
// request works on (the part, for a frame the sheet), named where no value helps; 0 leaves it out.
std::string WorkAdviceText(const char* key, int variant = 0, int width = 0, int height = 0);

// The variant of a request's page as its record shows it: which of the page's values are in use
// (enabled by its mode or type) and can still make the work smaller. A record not listed here has
// one variant.
template <class Effect>
int WorkAdviceVariant(const Effect&)
{
    return 0;
}
int WorkAdviceVariant(const FZEffectBar& effect);
int WorkAdviceVariant(const FZEffectCellPattern& effect);
int WorkAdviceVariant(const FZEffectGradation& effect);
int WorkAdviceVariant(const FZEffectMetaball& effect);
int WorkAdviceVariant(const FZEffectMotionBlur& effect);
int WorkAdviceVariant(const FZEffectNet& effect);
int WorkAdviceVariant(const FZEffectOutline3D& effect);
int WorkAdviceVariant(const FZEffectPolygon& effect);
int WorkAdviceVariant(const FZEffectProjection& effect);
int WorkAdviceVariant(const FZCreateFrame& frame);
