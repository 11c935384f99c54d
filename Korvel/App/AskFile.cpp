/*
 * Starts file dialogs in the process's current directory, which is read anew for each dialog; an
 * empty string stands for Cancel or an unreadable directory.
 */
#include "AskFile.h"

#include "CFileDialog.h"
#include "WinFiles.h"

std::string CurrentDirectory()
{
    char buffer[256];
    const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    if (n > 0 && n < sizeof buffer) return buffer;
    // A deeper directory than the buffer: ask again with room for it.
    if (n >= sizeof buffer) {
        // Here n counts the terminating null but m does not, so the resize drops it.
        std::string longer(n, '\0');
        const DWORD m = GetCurrentDirectoryA(n, longer.data());
        if (m > 0 && m < n) {
            longer.resize(m);
            return longer;
        }
    }
    return std::string();
}

std::string AskFile(CWnd* owner, bool open, const char* ext, DWORD flags, const char* filter)
{
    CFileDialog dialog(open ? TRUE : FALSE, ext, nullptr, flags, filter, owner);
    const std::string directory = CurrentDirectory();
    // The dialog gets only a pointer, so the string must outlive DoModal.
    dialog.m_ofn.lpstrInitialDir = directory.c_str();
    if (dialog.DoModal() != IDOK) return std::string();
    return std::string(static_cast<const char*>(dialog.GetPathName()));
}

