// Engine status codes: every engine operation that can fail returns 0 or one of the negative codes
// -1..-12 (the engine gives them no names). ShowErrorMessage shows the fixed message of a code in a
// message box owned by the given window; it is defined with the window-system members (Engine/Ui).
#pragma once

class CWnd;

// The code of a clipboard whose holder, another program, did not answer when its picture was
// asked for (FDib::PasteFromClipboard): the one code past -1..-12 with a message of its own.
constexpr int kClipboardNoAnswerCode = -14;

// The fixed message of a status code, or null for 0, -12 and every other code outside -1..-11
// but kClipboardNoAnswerCode.
const char* GetErrorMessageText(int code);

// Shows the code's message in an MB_OK box owned by parent; nothing for a null parent or a code
// without a message.
void ShowErrorMessage(CWnd* parent, int code);
