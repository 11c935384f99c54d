// CDlgText: the modal dialog "ﾃｷｽﾄの作成" (template 5000): a line of text, its character set,
// typeface, size, style, vertical writing and letter spacing, drawn live in a preview. Every value
// lives in the library's module state, written at every edit, so Cancel keeps the edits and the
// getters work while no dialog runs; constructing the dialog object resets the state.
#pragma once

#include "CDialog.h"
#include "CString.h"
#include "Gdi.h"

class CComboBox;

class __attribute__((visibility("default"))) CDlgText : public CDialog {
public:
    explicit CDlgText(CWnd* parent = nullptr);
    ~CDlgText() override;

    INT_PTR DoModal() override;

    void GetText(CString& out);
    void GetLogFont(LOGFONTA& out, int& vertical, int& spacing);
    void GetTextColor(COLORREF& out);
    void GetBackgroundColor(COLORREF& out);

    // Fills the typeface list with the installed families of the current character set and
    // selects the remembered face of that set.
    void CreateFontFamilyList();
    // The enumeration's callback: adds a face (not its "@" variant) once to the list.
    static int EnumFontFamExProc(const LOGFONTA* font, const void* textMetric, DWORD fontType,
                                 LPARAM lParam);
    // The preview: the text in the current font into the preview area; at a size no part can
    // have, OK's message for it instead.
    void DrawTextA();
    // Fills rect with background and draws text on one line from its left edge + offset (and, for
    // an "@" face, + the font's height) at its top, with the spacing between characters. Only the
    // characters that can reach the rectangle are drawn.
    void DrawTextA(CDC* dc, CRect* rect, int offset, CString& text, CFont* font, int spacing,
                   COLORREF textColour, COLORREF background);
    void DrawColorButton();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnChangeEditText();
    void OnChangeEditSpace();
    void OnCheckBold();
    void OnCheckItalic();
    void OnCheckUnderline();
    void OnCheckTate();
    void OnCheckFontList();
    void OnCheckAntialias();
    void OnRadioCharsetShiftjis();
    void OnRadioCharsetAnsi();
    void OnRadioCharsetSymbol();
    void OnButtonTextColor();
    void OnSelchangeComboFontFamilies();
    void OnSelchangeComboFontSize();
    void OnEditchangeComboFontSize();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnPaint();
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void Repaint();
    void ChangeCharset(BYTE charSet);
    CComboBox* FaceList() const;
    CComboBox* SizeList() const;
};
