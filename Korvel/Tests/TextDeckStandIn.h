// GlyphDeck stood in for: what the text dialog answers to the next 新規作成（ﾃｷｽﾄ）... (its result,
// the text, a bold font's height and the two colours), set by a test before the command.
#pragma once

#include "CString.h"
#include "DeckLibraries.h"

#include <cstring>
#include <string>

struct TextRun {
    int result = IDOK;
    std::string text = "Ab";
    int height = -40;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
};

inline TextRun textRun;

inline int TextDoModal() { return textRun.result; }
inline void TextGetText(CString& out) { out = textRun.text.c_str(); }
inline void TextGetLogFont(LOGFONTA& out, int& vertical, int& spacing)
{
    out = LOGFONTA{};
    out.lfHeight = textRun.height;
    out.lfWeight = 700;
    std::strcpy(out.lfFaceName, "Sans");
    vertical = 0;
    spacing = 0;
}
inline void TextGetTextColor(COLORREF& out) { out = textRun.textColor; }
inline void TextGetBackgroundColor(COLORREF& out) { out = textRun.backColor; }

// The stand-in in the dialog's place, answering as textRun (set back to its defaults) says.
inline void StandInForTheTextDialog(DeckLibraries& decks)
{
    textRun = TextRun();
    decks.DDText_DoModal = &TextDoModal;
    decks.DDText_GetText = &TextGetText;
    decks.DDText_GetLogFont = &TextGetLogFont;
    decks.DDText_GetTextColor = &TextGetTextColor;
    decks.DDText_GetBackgroundColor = &TextGetBackgroundColor;
}
