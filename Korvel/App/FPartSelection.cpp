/*
 * Moves the selection to a part given by index or picked at a sheet point. A hit in SelectAt goes
 * through SelectPart, which passes the part's attributes and colour binding on before the scene's
 * index changes. A miss leaves the selection as it was.
 */
#include "FPartSelection.h"

#include "CKorvelView.h"
#include "CWnd.h"
#include "DeckLibraries.h"
#include "FZPart.h"
#include "FZScene.h"

#include <cstdio>

int FPartSelection::SelectPart(int i)
{
    if (!scene) return 0;
    FZPart* part = scene->GetPart(i);
    // Ids are compared, not indices, so a different part now standing at the same index still
    // counts as a new selection.
    if (!part || part->GetId() == lastId) return 0;
    lastId = part->GetId();
    DeckLibraries& decks = Decks();
    if (decks.DDAttribute_SetAttribute) {
        FZAttributeEx attribute;
        part->GetAttribute(attribute);
        decks.DDAttribute_SetAttribute(attribute);
    }
    if (decks.DDAttribute_SetColorBind) decks.DDAttribute_SetColorBind(part->GetColorBind());
    scene->SetSelectedIndex(i);
    if (view) {
        char text[128];
        std::snprintf(text, sizeof text, "ﾊﾟｰﾂ %d が選択されました。", i);
        view->ShowStatus(text);
    }
    return 1;
}

int FPartSelection::SelectAt(int x, int y)
{
    if (!scene) return 0;
    int index = -1;
    if (scene->PickPart(x, y, index) > 0 && index >= 0) return SelectPart(index);
    if (view) view->ShowStatus("ﾊﾟｰﾂは選択されませんでした。");
    return 0;
}

int FPartSelection::GetSelectedIndex() const { return scene ? scene->GetSelectedIndex() : -1; }

int FPartSelection::GetSelectedIndex(int complain) const
{
    const int i = GetSelectedIndex();
    if (i < 0 && complain) MessageBoxA(nullptr, "ﾊﾟｰﾂは選択されていません。", nullptr, MB_OK);
    return i;
}
