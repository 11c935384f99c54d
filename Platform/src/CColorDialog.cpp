// The common colour dialog over the toolkit's own dialog, and the hook that answers it in tests.
#include "CColorDialog.h"

#include <QColorDialog>
#include <QPointer>
#include <QWidget>

#include "CWnd.h"
#include "CommonDialogHooks.h"

namespace {

ColorDialogHook& ColorHook()
{
    // Made on first use, so it is ready even if a hook is set during static start-up.
    static ColorDialogHook hook;
    return hook;
}

QWidget* OwnerWidget(CWnd* parent)
{
    if (parent && parent->GetWidget()) return parent->GetWidget()->window();
    return nullptr;
}

}  // namespace

void SetColorDialogHook(ColorDialogHook hook) { ColorHook() = std::move(hook); }

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_parent(parent)
{
    // Static, so all dialogs share one set of custom colours, and what the user changes in one
    // shows in the next.
    static COLORREF customColours[16] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    m_cc.rgbResult = initial;
    m_cc.lpCustColors = customColours;
    // CC_RGBINIT is added whatever the caller passes, so the initial colour counts unless the flag
    // is cleared in m_cc before DoModal.
    m_cc.Flags = flags | CC_RGBINIT;
}

intptr_t CColorDialog::DoModal()
{
    const COLORREF initial = (m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : RGB(0, 0, 0);
    // CC_PREVENTFULLOPEN wins when both flags are set. The result goes only to the hook's record.
    const bool fullOpen = (m_cc.Flags & CC_FULLOPEN) && !(m_cc.Flags & CC_PREVENTFULLOPEN);
    if (ColorHook()) {
        const ColorDialogRecord record{m_cc.hwndOwner, initial, m_cc.Flags, fullOpen};
        const std::optional<COLORREF> picked = ColorHook()(record);
        if (!picked) return IDCANCEL;
        // Keeps the three colour bytes and drops the top one: 0xFF123456 becomes 0x123456.
        m_cc.rgbResult = *picked & 0xFFFFFFu;
        return IDOK;
    }
    // The toolkit's dialog always shows its custom colours and the full colour field.
    // On the heap and guarded: the owner may go while the dialog runs its own loop.
    QPointer<QColorDialog> dialog = new QColorDialog(
        QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)), OwnerWidget(m_parent));
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    // The toolkit's custom colours belong to the whole program, not to one dialog, so they are
    // loaded from the caller's array before each run. The limit of 16 is the array's length.
    if (m_cc.lpCustColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
            const COLORREF c = m_cc.lpCustColors[i];
            QColorDialog::setCustomColor(i, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    // The order matters: exec runs first, and only then does the guard tell whether the dialog
    // outlived its loop. A dialog destroyed meanwhile counts as cancelled.
    const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
    // Copied back after Cancel too, so custom colours the user defined are kept even when no
    // colour is chosen. The calls are static and need no living dialog.
    if (m_cc.lpCustColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
            const QColor c = QColorDialog::customColor(i);
            m_cc.lpCustColors[i] = RGB(c.red(), c.green(), c.blue());
        }
    // Read before the delete below, and only when the guard has found the dialog alive.
    const QColor chosen = accepted ? dialog->selectedColor() : QColor();
    // Harmless when the dialog is already gone, as the guard then gives null.
    delete dialog.data();
    if (!accepted) return IDCANCEL;
    m_cc.rgbResult = RGB(chosen.red(), chosen.green(), chosen.blue());
    return IDOK;
}
