// The advice of the box that a request refused at once for its known work shows: which values of
// the request's page to change, and which way, so that the request fits the bound; or, where no
// value of the page makes the work much smaller, that it is the size of what the request works
// on. Only requests whose whole is weighed before they start can be refused (WorkCount.h's
// WorkWithinBound): the others run until they are done or stopped, and have no advice here.
//
// A value is named only where it is in use (enabled by the page's mode or type), not already at
// the end of its range that helps, and where taking it there alone would take away at least a
// third of the request's work: advice that a person follows must bring the work well down. The
// work each value makes is estimated from the record's values and the size of the part, the way
// the request's loops count it; the estimates lean towards the request's own work (keeping,
// preparing, shading and recording the part), so that a value is named only where its own work
// clearly outweighs that.
#pragma once

#include <string>

class FZCreateFrame;
class FZEffectAffin;
class FZEffectBar;
class FZEffectCellPattern;
class FZEffectMetaball;
class FZEffectMotionBlur;
class FZEffectNamerakaAndDekoboko;
class FZEffectNet;
class FZEffectOutline3D;
class FZEffectPolygon;
class FZEffectProjection;
class FZEffectPutOn;

// The box's text for the request of key (null: unnamed) with the values variant names, as
// WorkAdviceVariant chose them. width x height is the size of what the request works on (the
// part; for a frame or a sheet command the sheet), named where no value is: 0 leaves it out.
std::string WorkAdviceText(const char* key, int variant = 0, int width = 0, int height = 0);

// The box's text for a request of key whose result, width x height, would be larger than the
// largest part: the size and the values of the key's page that make it smaller (choice picks
// them where the page's mode decides: for ﾓｰｼｮﾝﾌﾞﾛｰ its type), or that the part is to be made
// smaller where no value does.
std::string WorkTooLargeText(const char* key, int choice, long long width, long long height);

// The values of a request's page that its box names, chosen from the record's values for a part
// (or sheet) of width x height: one bit for each value the key may name. A record not listed
// here has no value that lowers its weighed whole.
template <class Effect>
int WorkAdviceVariant(const Effect&, int /*width*/, int /*height*/)
{
    return 0;
}
int WorkAdviceVariant(const FZEffectAffin& effect, int width, int height);
int WorkAdviceVariant(const FZEffectBar& effect, int width, int height);
int WorkAdviceVariant(const FZEffectCellPattern& effect, int width, int height);
int WorkAdviceVariant(const FZEffectMetaball& effect, int width, int height);
int WorkAdviceVariant(const FZEffectMotionBlur& effect, int width, int height);
int WorkAdviceVariant(const FZEffectNamerakaAndDekoboko& effect, int width, int height);
int WorkAdviceVariant(const FZEffectNet& effect, int width, int height);
int WorkAdviceVariant(const FZEffectOutline3D& effect, int width, int height);
int WorkAdviceVariant(const FZEffectPolygon& effect, int width, int height);
int WorkAdviceVariant(const FZEffectProjection& effect, int width, int height);
int WorkAdviceVariant(const FZEffectPutOn& effect, int width, int height);
// The frame on a sheet of width x height.
int WorkAdviceVariant(const FZCreateFrame& frame, int width, int height);

// The letters' height of a new text (the font's height, either sign), which reaches the program
// as a plain number.
int WorkAdviceTextVariant(int fontHeight);
