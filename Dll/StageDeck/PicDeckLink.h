// The image-list picker as the scene remote sees it: PicDeck's C functions bound by name through
// the program's library loader when this library is loaded. Without PicDeck every call is a no-op
// and the picker never answers OK, so the "画像ﾘｽﾄ" button simply does nothing.
#pragma once

struct PicDeckFunctions {
    void* (*Open)();
    void (*Close)();
    void (*SetDirectory)(char*);
    int (*DoModal)();
    int (*GetSelectedImage)(char*);
};

const PicDeckFunctions& PicDeck();
