// Clocks, the executable's path and the private-profile functions.
#include "SysApi.h"

#include "PlatformHooks.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

DWORD MillisecondsSinceStart()
{
    using namespace std::chrono;
    static const steady_clock::time_point origin = steady_clock::now();
    const auto ms = duration_cast<milliseconds>(steady_clock::now() - origin).count();
    // Start well away from 0 like a machine that has been up for a while, so that code which
    // subtracts times is exercised with large values too.
    return static_cast<DWORD>(static_cast<uint64_t>(ms) + 1000000u);
}

bool EqualNoCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> ReadLines(const char* file)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    if (!in) return lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section name of a "[name]" line, or false for any other line.
bool SectionOf(const std::string& line, std::string* name)
{
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string::npos) return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

// The key of a "key=value" line; false for comments and lines without '='.
bool KeyOf(const std::string& line, std::string* key, std::string* value)
{
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';') return false;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    *key = Trim(t.substr(0, eq));
    *value = Trim(t.substr(eq + 1));
    return true;
}

bool LookUp(const char* section, const char* key, const char* file, std::string* value)
{
    if (!section || !key || !file) return false;
    bool inSection = false;
    for (const std::string& line : ReadLines(file)) {
        std::string name, k, v;
        if (SectionOf(line, &name)) {
            inSection = EqualNoCase(name, section);
            continue;
        }
        if (inSection && KeyOf(line, &k, &v) && EqualNoCase(k, key)) {
            // A value in matching double quotes loses them.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            *value = v;
            return true;
        }
    }
    return false;
}

// Writes the lines beside the file and renames them over it, so a failure leaves the old file.
bool WriteLines(const char* file, const std::vector<std::string>& lines)
{
    const std::string temp = std::string(file) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        for (const std::string& line : lines) out << line << "\r\n";
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), file) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

DWORD timeGetTime() { return MillisecondsSinceStart(); }

DWORD GetTickCount() { return MillisecondsSinceStart(); }

namespace {

std::string& ExecutablePathOverride()
{
    static std::string path;
    return path;
}

}  // namespace

void SetExecutablePathOverride(const char* path) { ExecutablePathOverride() = path ? path : ""; }

DWORD GetModuleFileNameA(void* module, char* buffer, DWORD size)
{
    if (module != nullptr || !buffer || size == 0) return 0;
    char path[PATH_MAX];
    ssize_t n = 0;
    const std::string& forced = ExecutablePathOverride();
    if (!forced.empty() && forced.size() < sizeof(path)) {
        std::memcpy(path, forced.data(), forced.size());
        n = static_cast<ssize_t>(forced.size());
    } else {
        n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    }
    if (n <= 0) return 0;
    const DWORD copy = static_cast<DWORD>(n) < size - 1 ? static_cast<DWORD>(n) : size - 1;
    std::memcpy(buffer, path, copy);
    buffer[copy] = '\0';
    return copy;
}

std::string GetExecutableDirectory()
{
    char path[PATH_MAX];
    if (GetModuleFileNameA(nullptr, path, sizeof(path)) == 0) return ".";
    std::string s(path);
    const size_t slash = s.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return s.substr(0, slash);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file)
{
    std::string value;
    if (!LookUp(section, key, file, &value)) return static_cast<UINT>(defaultValue);
    // A leading sign and the digits that follow; anything else ends the number, and no digit gives 0.
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i] == '-';
        ++i;
    }
    unsigned int n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        n = n * 10u + static_cast<unsigned int>(value[i] - '0');
    return negative ? 0u - n : n;
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out,
                               DWORD size, LPCSTR file)
{
    if (!out || size == 0) return 0;
    std::string value;
    if (!LookUp(section, key, file, &value)) value = defaultValue ? defaultValue : "";
    const DWORD copy = static_cast<DWORD>(value.size()) < size - 1 ? static_cast<DWORD>(value.size())
                                                                   : size - 1;
    std::memcpy(out, value.data(), copy);
    out[copy] = '\0';
    return copy;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    if (!section || !file) return FALSE;
    std::vector<std::string> lines = ReadLines(file);
    // Locate the section: its header line and the line after its last entry.
    long header = -1;
    size_t end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (!SectionOf(lines[i], &name)) continue;
        if (header >= 0) {
            end = i;
            break;
        }
        if (EqualNoCase(name, section)) header = static_cast<long>(i);
    }
    if (header < 0) {
        if (!key) return TRUE;  // deleting a section that is not there
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back(std::string("[") + section + "]");
        if (value) lines.push_back(std::string(key) + "=" + value);
        return WriteLines(file, lines) ? TRUE : FALSE;
    }
    if (!key) {
        lines.erase(lines.begin() + header, lines.begin() + static_cast<long>(end));
        return WriteLines(file, lines) ? TRUE : FALSE;
    }
    size_t lastEntry = static_cast<size_t>(header);
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        std::string k, v;
        if (!KeyOf(lines[i], &k, &v)) continue;
        if (EqualNoCase(k, key)) {
            if (value)
                lines[i] = k + "=" + value;
            else
                lines.erase(lines.begin() + static_cast<long>(i));
            return WriteLines(file, lines) ? TRUE : FALSE;
        }
        lastEntry = i;
    }
    if (!value) return TRUE;
    lines.insert(lines.begin() + static_cast<long>(lastEntry) + 1, std::string(key) + "=" + value);
    return WriteLines(file, lines) ? TRUE : FALSE;
}
