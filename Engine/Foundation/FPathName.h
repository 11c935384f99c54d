// FPathName: a path split into its directory, file name, base name and extension, each an owned
// copy (absent parts stay absent). Construct it from a path and copy a part out with its getter;
// paths are handled byte by byte and split at the last "/" or "\" and at the last ".".
#pragma once

#include <memory>

class FPathName {
public:
    FPathName();
    explicit FPathName(const char* path);
    FPathName(const FPathName& other);
    FPathName& operator=(const FPathName& other);
    ~FPathName();

    void Free();
    void SetPath(const char* path);

    // Each copies its part into out and returns 1, or returns 0 and leaves out untouched when the
    // part is absent.
    int GetFullPath(char* out) const;
    int GetDirectory(char* out) const;
    int GetFileName(char* out) const;
    int GetBaseName(char* out) const;
    int GetExtension(char* out) const;

    // 1 when the full path opens for reading as a file (not a folder); 0 otherwise.
    int FileExists() const;

private:
    void Split();

    std::unique_ptr<char[]> fullPath;
    std::unique_ptr<char[]> directory;
    std::unique_ptr<char[]> fileName;
    std::unique_ptr<char[]> baseName;
    std::unique_ptr<char[]> extension;
};
