/*
 * Carries out edit control calls on the attached toolkit widget, a QLineEdit for one line or a
 * QPlainTextEdit for several. The widget's class is tested at each call, so with neither attached
 * the setters do nothing. Positions count QString units, not UTF-8 bytes.
 */
#include "CEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

void CEdit::SetSel(int start, int end, BOOL)
{
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        const int length = static_cast<int>(line->text().size());
        if (start < 0) {
            line->deselect();
            return;
        }
        // An end of -1 or past the text means the end of the text, so 0 and -1 select everything.
        // QLineEdit wants a length, hence the subtraction.
        if (end < 0 || end > length) end = length;
        line->setSelection(start, end - start);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(GetWidget())) {
        QTextCursor cursor = box->textCursor();
        const int length = static_cast<int>(box->toPlainText().size());
        if (start < 0) start = end = cursor.position();
        if (end < 0 || end > length) end = length;
        // The first move drops the anchor and the second stretches the selection from it. Both are
        // clamped because QTextCursor refuses positions outside the text.
        cursor.setPosition(std::min(start, length));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    }
}

void CEdit::GetSel(int& start, int& end) const
{
    start = end = 0;
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        if (line->hasSelectedText()) {
            start = line->selectionStart();
            end = start + static_cast<int>(line->selectedText().size());
        } else {
            start = end = line->cursorPosition();
        }
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(GetWidget())) {
        start = box->textCursor().selectionStart();
        end = box->textCursor().selectionEnd();
    }
}

void CEdit::ReplaceSel(const char* text, BOOL)
{
    const QString t = QString::fromUtf8(text ? text : "");
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget()))
        line->insert(t);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(GetWidget()))
        box->insertPlainText(t);
}

void CEdit::SetReadOnly(BOOL readOnly)
{
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget()))
        line->setReadOnly(readOnly != FALSE);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(GetWidget()))
        box->setReadOnly(readOnly != FALSE);
}

void CEdit::SetLimitText(UINT maxChars)
{
    // Zero selects QLineEdit's default of 32767, and the cap keeps the cast to int from turning
    // negative.
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget()))
        line->setMaxLength(maxChars == 0 ? 32767 : static_cast<int>(std::min(maxChars, 0x7FFFFFFEu)));
}

int CEdit::GetLineCount() const
{
    // Blocks are paragraphs, so a wrapped line counts once.
    if (auto* box = qobject_cast<QPlainTextEdit*>(GetWidget())) return box->blockCount();
    return GetWidget() ? 1 : 0;
}
