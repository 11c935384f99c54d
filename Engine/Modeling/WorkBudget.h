// The work memory of the effects that hold copies of a part or grids of its size: every size is
// counted in 64 bits and weighed with what the program holds against the one work budget
// (FitsWorkMemory) before anything is allocated, so a canvas grown to an extreme size ends in -2,
// never in a kill.
// The work count that holds a request's time lives below, in WorkCount.h.
#pragma once

#include <cstdint>

#include "WorkCount.h"

class FZPart;

// Bytes a canvas of width x height takes (coverage, heights, normals and colours, and their row
// tables): a new canvas or a deep copy of a part of that size.
uint64_t CanvasBytes(int width, int height);
// Bytes a deep copy of the part takes.
uint64_t PartCopyBytes(const FZPart& part);
// Bytes the shading of a part of width x height keeps beside its canvas: the shaded colours, the
// highlight strengths and the shadow map.
uint64_t ShadingBytes(int width, int height);
// Bytes a part of width x height holds once it is shown: its canvas and its shading.
uint64_t ShownCanvasBytes(int width, int height);
// Bytes the part's copy with its shading takes (FZPart::CopyShaded): the copy a request keeps to
// put the part back.
uint64_t ShownPartBytes(const FZPart& part);
// The part's covered pixels (coverage not 0): what an operation that keeps tables for the covered
// pixels alone weighs them by, so that a thin frame or a ring weighs its border, not its box. One
// pass over the coverage, a counted band of rows at a time (kCoverCountNsPerPixel); once the work
// is stopped the rows left are taken as uncovered (nothing is weighed for work that will not run).
uint64_t CoveredPixels(const FZPart& part);
constexpr double kCoverCountNsPerPixel = 0.3;
// True when the program may take bytes more within the work budget (FitsWorkMemory).
bool FitsWorkBudget(uint64_t bytes);
// copy = a deep copy of source. 0, or -2 when memory runs out (copy then holds nothing useful).
// The part's assignment cannot report a failed allocation, so the copy's rows are checked.
// A source with a normal table gives a copy with one, zeroed.
int CopyPartForWork(const FZPart& source, FZPart& copy);
// part takes over the coverage, heights, normals and colours built beside it on a canvas of the
// same place and size; its attribute, flags, name and id stay.
void AdoptPartPixels(FZPart& part, FZPart& built);

// Adds passes times the part's canvas pixels at nsPerPixel each: the work of an operation that goes
// over the whole canvas that many times. false as CountWork.
bool CountPasses(const FZPart& part, uint64_t passes, double nsPerPixel);

// The size of the part's canvas grown by margin on every side (none for a negative margin), in 64
// bits: an effect asks it before it grows the canvas, so that a result no image can hold is
// refused before anything changes.
void GrownCanvasSize(const FZPart& part, int margin, long long& width, long long& height);

// For an effect that grows the part's canvas by margin on every side and then goes over the grown
// canvas at least once at nsPerPixel: asked before the canvas is grown, so that a request whose
// grown canvas alone is past the bound is refused at once, with the part as it was. Nothing is
// counted (the growing and the passes count themselves); false as WorkWithinBound.
bool GrownCanvasWithinBound(const FZPart& part, int margin, double nsPerPixel);
