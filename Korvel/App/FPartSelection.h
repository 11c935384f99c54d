// FPartSelection: the view's record of which part was selected last. The selected index itself
// lives in the scene; the record remembers the selected part's id so that selecting the same part
// again does nothing, and on a new selection it hands the part's texture to the texture remote and
// reports the selection in the status bar. It refers to the view's current scene (not owned) and is
// rebuilt whenever the view's scene is replaced.
#pragma once

class CKorvelView;
class FZScene;

class FPartSelection {
public:
    FPartSelection(FZScene* scene, CKorvelView* view) : scene(scene), view(view) {}

    // 1 when part i became the selection; 0 when there is no such part or it is selected already.
    int SelectPart(int i);
    // Selects the part at a sheet point; 0 and a status text when there is none.
    int SelectAt(int x, int y);
    // The scene's selected index (-1 without a scene).
    int GetSelectedIndex() const;
    // As GetSelectedIndex; with complain set, a box without owner says that nothing is selected.
    int GetSelectedIndex(int complain) const;

    FZScene* GetScene() const { return scene; }
    // Forgets the scene (it is being deleted without a reset).
    void DropScene() { scene = nullptr; lastId = -1; }
    int GetLastId() const { return lastId; }

private:
    FZScene* scene;
    CKorvelView* view;
    int lastId = -1;
};
