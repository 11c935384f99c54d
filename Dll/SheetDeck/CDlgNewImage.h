// CDlgNewImage: the dialog "新規作成" (template 8000) with two editable combo boxes for the width
// and height, preset buttons and multipliers. The size lives in the object and is taken from the
// combo boxes whenever the window goes, after OK and after Cancel alike.
#pragma once

#include "CDialog.h"

constexpr UINT IDD_NEW_IMAGE = 8000;
constexpr int IDC_NEW_WIDTH = 8000;
constexpr int IDC_NEW_HEIGHT = 8001;
constexpr int IDC_SIZE_320_240 = 8002;
constexpr int IDC_SIZE_640_480 = 8003;
constexpr int IDC_SIZE_640_240 = 8004;
constexpr int IDC_SIZE_320_120 = 8005;
constexpr int IDC_SIZE_200_40 = 8006;
constexpr int IDC_X2 = 8007;
constexpr int IDC_X3 = 8008;
constexpr int IDC_X4 = 8009;
constexpr int IDC_SIZE_720_480 = 8010;
constexpr int IDC_SIZE_1024_768 = 8011;
constexpr int IDC_SIZE_1280_720 = 8012;
constexpr int IDC_X15 = 8013;

class __attribute__((visibility("default"))) CDlgNewImage : public CDialog {
public:
    explicit CDlgNewImage(CWnd* parent = nullptr);
    ~CDlgNewImage() override;

    void GetSize(int& width, int& height) const;
    void SetSize(int width, int height);
    // Both combo boxes read as signed numbers (a text that is no number reads 0).
    void GetSizeFromControl(int& width, int& height) const;
    void SetSizeToControl(int width, int height);
    // Both combo boxes become the whole part of their number times k, held to the int range.
    void MultiplyImageSize(float k);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnButtonSize_200_40();
    void OnButtonSize320x120();
    void OnButtonSize320x240();
    void OnButtonSize640x240();
    void OnButtonSize640x480();
    void OnButtonSize720x480();
    void OnBnClickedButtonSize1024768();
    void OnBnClickedButtonSize1280720();
    void OnBnClickedButtonX15();
    void OnButtonX2();
    void OnButtonX3();
    void OnButtonX4();

    DECLARE_MESSAGE_MAP()

private:
    int m_nWidth = 320;
    int m_nHeight = 240;
};
