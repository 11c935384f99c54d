// The window menu's remote-control toggles: each shows its remote when the remote is minimised or
// hidden, and otherwise minimises and then hides it as the remote's own close box does. The item is
// checked while the remote counts as shown.
#include "CKorvelView.h"
#include "DeckLibraries.h"

namespace {

// A library that is not there answers as one without a dialog object does.
int ShowStateOf(int (*getShow)()) { return getShow ? getShow() : -1; }

void ToggleRemote(void (*showWindow)(int), int (*getShow)())
{
    if (!showWindow) return;
    if (ShowStateOf(getShow) == 2) {
        showWindow(1);
    } else {
        showWindow(2);
        showWindow(0);
    }
}

void UpdateRemoteItem(CCmdUI* cmdUI, int (*getShow)())
{
    cmdUI->Enable(TRUE);
    cmdUI->SetCheck(ShowStateOf(getShow) != 2 ? 1 : 0);
}

}  // namespace

void CKorvelView::OnViewSceneRemote()
{
    ToggleRemote(Decks().DDScene_ShowWindow, Decks().DDScene_GetShow);
}

void CKorvelView::OnViewAttributeRemote()
{
    ToggleRemote(Decks().DDAttribute_ShowWindow, Decks().DDAttribute_GetShow);
}

void CKorvelView::OnViewEffectRemote()
{
    ToggleRemote(Decks().DDEffect_ShowWindow, Decks().DDEffect_GetShow);
}

void CKorvelView::OnViewColorRemote()
{
    ToggleRemote(Decks().DDColor_ShowWindow, Decks().DDColor_GetShow);
}

void CKorvelView::OnUpdateViewSceneRemote(CCmdUI* cmdUI)
{
    UpdateRemoteItem(cmdUI, Decks().DDScene_GetShow);
}

void CKorvelView::OnUpdateViewAttributeRemote(CCmdUI* cmdUI)
{
    UpdateRemoteItem(cmdUI, Decks().DDAttribute_GetShow);
}

void CKorvelView::OnUpdateViewEffectRemote(CCmdUI* cmdUI)
{
    UpdateRemoteItem(cmdUI, Decks().DDEffect_GetShow);
}

void CKorvelView::OnUpdateViewColorRemote(CCmdUI* cmdUI)
{
    UpdateRemoteItem(cmdUI, Decks().DDColor_GetShow);
}
