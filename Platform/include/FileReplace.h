// Replacing a file whole, for every writer of the programs (documents, pictures, settings): the new
// contents go to a temporary file beside the target, which is renamed over it once complete.
//
// A writer holds an exclusive lock (flock) on its temporary file from the moment it creates it
// until the file is renamed or removed. A temporary file whose lock can be taken was therefore
// abandoned by a writer that ended before it could clean up (killed, crashed, the machine lost
// power), wherever that writer ran: in this process namespace or another, or on another machine
// sharing the folder. Only such files, with names made exactly as this code makes them, are ever
// removed; a file of the user's that merely looks like a temporary file does not have such a name.
// Free of any toolkit header, so the engine may include it.
#pragma once

#include <string>

// Creates the temporary file for a replacement of target (a path whose symbolic links the caller
// has already followed) in target's folder, after removing the temporary files that earlier
// replacements of target abandoned. Returns a write-only, close-on-exec descriptor that holds the
// file's lock (closing it releases the lock), with the file's path in *temporary; or -1 with errno
// set. The file is created with mode 0666 less the umask.
int CreateReplacementFile(const std::string& target, std::string* temporary);

// Removes the temporary files of replacements of target whose writers abandoned them: regular files
// of this user, named as CreateReplacementFile names them for target, whose lock nobody holds.
void RemoveAbandonedReplacements(const std::string& target);

// The file that writing to path replaces: path itself, or the file at the end of its chain of
// symbolic links, so that a write replaces the file a link points to and keeps the link. A link to
// a file that does not exist yet gives the path the link names.
std::string ResolveLinks(const std::string& path);

// True when name (a bare file name) is one that CreateReplacementFile gives a temporary file of a
// target named base.
bool IsReplacementName(const std::string& name, const std::string& base);
