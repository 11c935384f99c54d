// Shorthands for the effect pages' template tables: styles of the control vocabulary and the
// registration of one page template.
#pragma once

#include "CButton.h"
#include "DialogTemplate.h"

namespace page_template {

constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kPushRadio = BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kGroup = BS_GROUPBOX;
constexpr DWORD kBar = SBS_HORZ | WS_TABSTOP;
constexpr DWORD kVBar = SBS_VERT | WS_TABSTOP;
constexpr DWORD kSpinEdit = ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kText = ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_TABSTOP;
constexpr DWORD kLabel = SS_LEFT;
constexpr const char* kFont = "ＭＳ Ｐゴシック";

template <size_t N>
constexpr int Count(const DialogItem (&)[N])
{
    return static_cast<int>(N);
}

}  // namespace page_template

// A page template: child dialog without caption or border.
#define KORVEL_PAGE_TEMPLATE(pageId, cx, cy, items)                                         \
    constexpr DialogTemplate kPageTemplate[] = {{static_cast<int>(pageId), nullptr, cx, cy, \
                                                 WS_CHILD, page_template::kFont, 9, items,  \
                                                 page_template::Count(items)}};             \
    const DialogTemplateRegistration g_pageTemplate(kPageTemplate, 1)
