/*
 * Slices, searches and formats the text in m_text, counting positions and lengths in bytes, so a
 * cut can fall inside a multi-byte UTF-8 character. Counts past the end are clamped, and a failed
 * search gives -1.
 */
#include "CString.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

CString CString::Left(int n) const
{
    if (n <= 0) return CString();
    return CString(m_text.substr(0, static_cast<size_t>(n)));
}

CString CString::Right(int n) const
{
    if (n <= 0) return CString();
    if (static_cast<size_t>(n) >= m_text.size()) return *this;
    return CString(m_text.substr(m_text.size() - static_cast<size_t>(n)));
}

CString CString::Mid(int first, int n) const
{
    if (first < 0) first = 0;
    if (static_cast<size_t>(first) >= m_text.size()) return CString();
    // A negative count means the rest of the text; one reaching past the end is cut short by
    // substr.
    if (n < 0) return CString(m_text.substr(static_cast<size_t>(first)));
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(n)));
}

int CString::Find(const char* sub, int start) const
{
    if (!sub || start < 0) return -1;
    const size_t at = m_text.find(sub, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(char c, int start) const
{
    if (start < 0) return -1;
    const size_t at = m_text.find(c, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const
{
    const size_t at = m_text.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures. It uses up the list it is given, so it gets the copy and args stays
    // fresh for the second pass.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        m_text.clear();
    } else {
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        // Assigned only once formatting is done, so an argument may point into this string's own
        // text.
        m_text.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
}
