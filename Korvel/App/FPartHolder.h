// FPartHolder: the view's part copy buffer. It keeps a deep copy of one part, which survives a
// change of document, and pastes it as a new part appended to a scene.
#pragma once

#include <memory>

class FZPart;
class FZScene;

class FPartHolder {
public:
    FPartHolder();
    ~FPartHolder();
    FPartHolder(const FPartHolder&) = delete;
    FPartHolder& operator=(const FPartHolder&) = delete;

    // Keeps a copy of part in place of the held one: 0; the copy's code (-2, or kWorkBoundCode
    // when the count stopped it), the held part then kept as it was. The copy counts itself.
    int Set(const FZPart& part);
    // Appends a part to scene and gives it the held part, keeping the new part's id:
    // 0; -11 when the holder is empty; the scene's code when the part cannot be added; the copy's
    // code (-2) when it cannot be made, nothing then added.
    int PasteTo(FZScene* scene) const;
    void Clear();
    const FZPart* Get() const { return held.get(); }
    bool IsEmpty() const { return !held; }

private:
    std::unique_ptr<FZPart> held;
};
