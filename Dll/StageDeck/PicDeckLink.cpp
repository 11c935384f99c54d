#include "PicDeckLink.h"

#include "LibraryLoader.h"

namespace {

void* NoOpen() { return nullptr; }
void NoClose() {}
void NoSetDirectory(char*) {}
// 2 is IDCANCEL, so a caller testing for IDOK sees a cancelled picker.
int NoDoModal() { return 2; }
int NoGetSelectedImage(char*) { return 0; }

struct PicDeckBinding {
    PicDeckBinding()
    {
        loader.Load("PicDeck");
        loader.Add("DDImagePanel_Open", functions.Open, &NoOpen);
        loader.Add("DDImagePanel_Close", functions.Close, &NoClose);
        loader.Add("DDImagePanel_SetDirectory", functions.SetDirectory, &NoSetDirectory);
        loader.Add("DDImagePanel_DoModal", functions.DoModal, &NoDoModal);
        loader.Add("DDImagePanel_GetSelectedImage", functions.GetSelectedImage,
                   &NoGetSelectedImage);
        loader.BindAll();
    }
    LibraryLoader loader;
    PicDeckFunctions functions{};
};

// Bound when the library is loaded, like an import.
PicDeckBinding g_binding;

}  // namespace

const PicDeckFunctions& PicDeck() { return g_binding.functions; }
