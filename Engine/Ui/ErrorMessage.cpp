/*
 * Shows an error code's text; zero or a code without text shows nothing.
 */
#include "ErrorMessage.h"

#include "CWnd.h"

void ShowErrorMessage(CWnd* parent, int code)
{
    if (!parent || code == 0) return;
    const char* text = GetErrorMessageText(code);
    if (!text) return;
    parent->MessageBox(text, nullptr, MB_OK);
}
