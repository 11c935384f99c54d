// CString: the platform's owned text, holding UTF-8 bytes (names read from files are kept as raw
// bytes and pass through unchanged). Free of any toolkit header.
#pragma once

#include <string>

// Wraps one std::string and converts implicitly to and from C strings, so objects pass straight to
// calls that take const char*. Such a pointer lasts only until the text is next changed or
// destroyed. Lengths and positions count bytes, not characters. The constructors, assignment and
// operators defined here treat a null pointer as empty text.
class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    // Copies exactly length bytes, zeros included: five bytes "ab\0cd" give GetLength() 5, yet
    // read as "ab" through the const char* conversion. A negative length becomes a huge size and
    // throws.
    CString(const char* text, int length) : m_text(text ? std::string(text, length) : "") {}
    CString(const std::string& text) : m_text(text) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }
    const std::string& Str() const { return m_text; }

    // No range check: i must lie in 0 to GetLength(), where GetLength() itself yields the
    // terminating zero.
    char GetAt(int i) const { return m_text[static_cast<size_t>(i)]; }
    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first, int n = -1) const;
    int Find(const char* sub, int start = 0) const;
    int Find(char c, int start = 0) const;
    int ReverseFind(char c) const;
    // Orders by unsigned byte value, not by locale; only the sign of the result has meaning.
    int Compare(const char* other) const { return m_text.compare(other ? other : ""); }
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    CString& operator=(const char* text)
    {
        m_text = text ? text : "";
        return *this;
    }
    CString& operator+=(const CString& other)
    {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(const char* text)
    {
        if (text) m_text += text;
        return *this;
    }
    CString& operator+=(char c)
    {
        m_text += c;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_text + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_text); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    // Without this overload, comparing with a literal would be ambiguous between converting the
    // literal to CString and comparing raw pointers.
    friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }

private:
    std::string m_text;
};
