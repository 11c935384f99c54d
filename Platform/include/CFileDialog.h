// CFileDialog: the common open and save dialogs. Filters come as the platform's "|"-separated text
// ("name|patterns|name|patterns||"); the dialog starts in the initial directory (the current one
// when none is given), adds the default extension to a name typed without one, refuses a missing
// file when it must exist, and asks before a save replaces a file when told to. Paths are whole
// and at most MAX_PATH - 1 bytes, so callers may keep them in MAX_PATH buffers.
#pragma once

#include "CString.h"
#include "WinDef.h"

#include <cstdint>
#include <string>

class CWnd;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    LPCSTR lpstrFilter;
    DWORD nFilterIndex;  // 1-based; the filter chosen when the dialog ends
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    LPCSTR lpstrDefExt;
};

class CFileDialog {
public:
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExt = nullptr, LPCSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCSTR filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with the chosen path, or IDCANCEL.
    virtual intptr_t DoModal();

    // The whole path, the name with its extension, the extension without the dot, the name without
    // its extension.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    OPENFILENAMEA m_ofn{};

private:
    bool m_open;
    std::string m_filter;
    std::string m_defaultExt;
    std::string m_path;
    CWnd* m_parent;
    char m_fileName[MAX_PATH] = {};
};
