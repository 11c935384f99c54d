// FKeptShading: the shading of every part of a scene (its shaded picture and highlight rows) kept
// aside while a command shades the parts anew, so that a command stopped or refused on the way puts
// the parts' shading back as it was instead of shading every part again, which would take as long
// as the work the user has just stopped and run outside any frame. Keeping and putting back move
// the pictures; nothing is copied or computed.
#pragma once

#include <memory>
#include <vector>

class FDib;
class FZPart;
class FZScene;

class FKeptShading {
public:
    FKeptShading();
    ~FKeptShading();
    FKeptShading(const FKeptShading&) = delete;
    FKeptShading& operator=(const FKeptShading&) = delete;

    // Takes every part's shading out of scene (the parts are then shaded afresh by the next
    // shading). 0, or -2 when memory runs out (nothing then taken).
    int Keep(FZScene& scene);
    // The same for part index alone (nothing taken for an index the scene does not have).
    int KeepPart(FZScene& scene, int index);
    // Gives every part kept its shading back, dropping what was shaded meanwhile; a part is
    // found by its id, and must have the canvas it had. Nothing to do when nothing is kept.
    void PutBack(FZScene& scene);
    // Drops what was kept (the new shading stays).
    void Drop();

private:
    struct Kept;
    // Moves part's shading into a new entry (room for it is made beforehand).
    void Take(FZPart& part);
    std::vector<Kept> kept;
};
