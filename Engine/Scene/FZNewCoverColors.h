// The colours of the pixels that an outline operation newly covers. The operations that grow a
// part's coverage (the roughening of ｷﾞｻﾞｷﾞｻﾞ among them) change its coverage alone: a pixel they
// cover keeps the colour it held uncovered, the black of a canvas grown for the operation or the
// background of a picture, and the part showed patches of it beside its shape. Take notes the
// coverage before the operation; Apply afterwards gives every pixel covered then that was not
// before the colour of the nearest pixel of the shape as it was, reached through the newly covered
// pixels: a new pixel shows a colour the shape had, from the side it grew from.
#pragma once

#include <memory>

class FZPart;

class FZNewCoverColors {
public:
    // Notes the part's coverage. 0; -2 when memory runs out; kWorkBoundCode when the work count
    // (WorkCount.h), which the note and the walk below count themselves on, stopped it.
    int Take(const FZPart& part);
    // Colours the part's newly covered pixels (their heights are left as they are) and forgets
    // what Take noted. 0; -2 when memory runs out (the colours are then unchanged);
    // kWorkBoundCode when the count stopped it (the colours then partly spread). Nothing
    // happens without a Take, without colour rows or when the canvas has changed its size since.
    int Apply(FZPart& part);

private:
    std::unique_ptr<unsigned char[]> m_before;
    int m_width = 0, m_height = 0;
};
