// Opening files for reading without waiting: a named pipe or a device in a file's place would
// make a plain open wait for a writer that may never come. These open without blocking and take
// only regular files.
#pragma once

#include <cstdio>

// The file at path (links followed) opened for binary reading, or null when it cannot be opened
// or is not a regular file.
FILE* OpenRegularFile(const char* path);

// True when path names a regular file (links followed); nothing is opened.
bool IsRegularFile(const char* path);
