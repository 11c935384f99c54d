// FUndoFolder: the folder that holds one undo journal's state files, owned by that journal for its
// whole life. The first program to start on a base folder (Temp beside the executable) takes an
// exclusive lock on it and keeps its files there; any other program makes a private folder inside
// it (mode 0700, locked the same way) and removes it when it ends. When the base folder cannot be
// made or written, a private folder under the user's runtime or cache folder takes its place.
// The folder is opened without following a link, and files are created, opened and removed
// relative to its open descriptor, only under the journal's own names, never through a link, so
// nothing another program or user put there is touched. A start also removes what crashed
// programs left: the owner's stray state files and private folders whose lock nobody holds any
// more.
#pragma once

#include <cstdio>
#include <memory>

class FUndoFolder {
public:
    // The folder that a private folder's name begins with, and the folder made under the user's
    // runtime or cache folder when the base folder cannot be used.
    static constexpr const char* kPrivatePrefix = "session-";
    static constexpr const char* kFallbackName = "korvelaine-undo";

    FUndoFolder() = default;
    FUndoFolder(const FUndoFolder&) = delete;
    FUndoFolder& operator=(const FUndoFolder&) = delete;
    ~FUndoFolder() { Close(); }

    // Takes a state folder on base (made with mode 0700 when missing), falling back to the user's
    // runtime or cache folder. Closes the folder held before. 0; -2 when memory runs out; -5 when
    // no folder could be had (the journal then has none and every state file fails with -5).
    int Open(const char* base);
    // Removes the state files, removes a private folder and gives up the lock.
    void Close();

    int IsOpen() const { return folderFd >= 0; }
    // The state folder's path ("" when none); 1 when it is a private folder; 1 when it lies under
    // the user's runtime or cache folder instead of the base folder.
    const char* GetPath() const { return path ? path.get() : ""; }
    int IsPrivate() const { return privateName != nullptr; }
    int IsFallback() const { return fallback; }

    // A new state file, created exclusively with mode 0600 and without following a link, open for
    // writing. 0; -4 for a name the journal does not make; -5 when it cannot be created (also
    // when anything already stands under that name); -2 when memory runs out.
    int CreateStateFile(const char* name, FILE** out);
    // The state file open for reading ("rb"), or null when it is missing, is no regular file or
    // the name is not one the journal makes.
    FILE* OpenStateFile(const char* name) const;
    // Removes the regular file of that state name; links and anything else stay. A large file is
    // cut down a stretch at a time first, the program given its turn between (PollWork), but
    // only when it has no other name: a file that has one elsewhere loses this name alone and
    // keeps its bytes. 0 when it is gone, -5 when something else stands there, -4 for a name the
    // journal does not make.
    int RemoveStateFile(const char* name);
    // Removes every regular file of the folder named as the journal names its state files, as
    // RemoveStateFile does.
    void RemoveStateFiles();

    // Digits, "_", digits, ".undo": the names of state files, and the only files ever removed.
    static bool IsStateFileName(const char* name);
    // kPrivatePrefix followed by twelve lower-case hexadecimal digits.
    static bool IsPrivateFolderName(const char* name);

private:
    // The three ways to a folder: the base folder itself (its lock taken), a private folder inside
    // an open base, or the fallback under the user's runtime or cache folder.
    int TryBase(const char* base);
    int TryFallback(const char* root);
    int MakePrivateFolder(int parentFd, const char* parentPath);

    int folderFd = -1;  // the state folder, locked for this program's life
    int parentFd = -1;  // the folder that holds a private folder
    std::unique_ptr<char[]> path;
    std::unique_ptr<char[]> privateName;
    int fallback = 0;
};
