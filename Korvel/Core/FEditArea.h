// FEditArea: the record of one request on a part: the part's update rectangle before the edit and
// the canvas margins the request has added (positive) or removed (negative) on each side. Its
// operations grow or crop the part's canvas by the grow-or-crop rule of AdjustCanvasMargins, so
// that after an operation every side of the content keeps between 1 and 5 free pixels. It lives on
// the handler's stack for the length of one request.
#pragma once

#include "FRect.h"

class FZPart;
class FZScene;

// The grow-or-crop rule. In: the growth the operation is expected to need beyond the content on
// each side (negative counts as 0). Out: the canvas change per side that leaves between 1 and 5
// free pixels after the operation: grow so that 5 stay free where fewer would, crop to 1 where more
// than 5 would. A part without covered pixels gives four zeros.
void AdjustCanvasMargins(const FZPart& part, int& left, int& right, int& top, int& bottom);
// The growth that FEditArea::GrowToRect would apply for target, without resizing.
void MarginsForRect(const FZPart& part, const FRect& target, int& left, int& right, int& top,
                    int& bottom);

class FEditArea {
public:
    // The rectangle every request rectangle starts from before it is filled.
    static constexpr FRect kEmptyRect{65536, 65536, -1, -1};

    FEditArea() = default;

    // The scene's update rectangle of part index as the rectangle before the edit; the scene's
    // result (0, or -11 without such a part).
    int NoteOldRect(const FZScene& scene, int index);
    // The canvas grown or cropped toward target (part-local canvas coordinates). 0, or the code of
    // FZPart::ResizeCanvas (the part then unchanged); the margins hold the change made. kept,
    // when given, receives the part as it was when the canvas changes (FZPart::ResizeCanvasKeeping:
    // moved, not copied) and is left empty otherwise.
    int GrowToRect(FZPart& part, const FRect& target, FZPart* kept = nullptr);
    // The canvas grown by the given growth per side after the rule. 0 or the resize's code.
    int GrowBy(FZPart& part, int left, int right, int top, int bottom, FZPart* kept = nullptr);
    // The canvas fitted to the content with one free pixel per side; the change is added to the
    // margins. 0, or the fit's code (the margins then as they were).
    int FitToContent(FZPart& part);
    // Adds changes that an operation made to the canvas itself.
    void AddMargins(int left, int right, int top, int bottom);
    void GetMargins(int& left, int& right, int& top, int& bottom) const;
    int HasMargins() const { return left != 0 || right != 0 || top != 0 || bottom != 0; }
    // The part's update rectangle now, united with the rectangle before the edit when noted.
    void GetUpdateRect(const FZScene& scene, int index, FRect& out) const;

    int HasOldRect() const { return hasOldRect; }
    void ClearOldRect() { hasOldRect = 0; }
    const FRect& GetOldRect() const { return oldRect; }

private:
    int hasOldRect = 0;
    FRect oldRect = kEmptyRect;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};
