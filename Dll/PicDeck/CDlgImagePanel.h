// CDlgImagePanel: the modal picker "画像ﾘｽﾄ" (template 2000). It lists the BMP files of one folder
// sixteen to a page and lets the user pick one. The folder, the page and the choice live in the
// object and outlast each run; the list is read afresh whenever the dialog opens.
#pragma once

#include <string>
#include <vector>

#include "CDialog.h"

constexpr UINT IDD_IMAGE_PANEL = 2000;
constexpr int IDC_PANEL_FRAME = 8009;
constexpr int IDC_PAGE_PREV = 8024;
constexpr int IDC_PAGE_NEXT = 8025;
constexpr int IDC_WHOLE_PICTURE = 8032;
// The page buttons' pictures: triangles pointing up and down.
constexpr int IDI_PAGE_UP = 2001;
constexpr int IDI_PAGE_DOWN = 2004;

// One file name of the list (name only, no folder).
struct ImageListEntry {
    std::string name;
};

class __attribute__((visibility("default"))) CDlgImagePanel : public CDialog {
public:
    static constexpr int kCells = 16;
    // The caller's path buffers hold this many bytes, terminator included.
    static constexpr int kPathBytes = 260;

    explicit CDlgImagePanel(CWnd* parent = nullptr);
    ~CDlgImagePanel() override;

    void SetDirectory(const char* folder);
    // 1 with folder "/" name written into buffer (kPathBytes); 0, writing nothing, without a choice
    // in the list or when the path and its terminator would not fit.
    int GetSelectedImage(char* buffer) const;

    int MakeImageList();
    void Draw();
    void DrawImage(int index, int row, int column);
    void DrawImage(int index);
    void DrawImage(int row, int column);
    BOOL GetCellNoFromImageNo(int index, int& row, int& column) const;
    BOOL GetImageNoFromCellNo(int row, int column, int& index) const;

    int GetPage() const { return m_nPage; }
    int GetSelection() const { return m_nSelect; }
    int GetImageCount() const { return static_cast<int>(m_list.size()); }
    // What the grid says when the list is empty: that the folder is missing or holds no picture,
    // and the folder, in lines; empty while there are pictures.
    std::string GetEmptyNotice() const;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnPaint();
    void OnLButtonUp(UINT flags, CPoint point);
    void OnPrevPage();
    void OnNextPage();
    void OnWholePicture();

    DECLARE_MESSAGE_MAP()

private:
    CWnd* Cell(int row, int column) const;
    void ClearCell(int row, int column);
    // Draws the empty grid's notice panel on dc, which paints the part of the dialog at (the
    // rectangle of its window in the dialog's client area).
    void DrawEmptyNotice(CDC* dc, const RECT& at);

    std::string m_folder;
    std::vector<ImageListEntry> m_list;
    bool m_folderFound = false;
    int m_cellIds[kCells] = {};
    int m_nPage = 0;
    int m_nSelect = -1;
};
