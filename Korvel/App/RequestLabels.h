// The names the program's windows give the remotes' requests: a request's key (as the remote sends
// it) to the label of its function as the remote shows it, for the box that shows the work running.
#pragma once

// The label of the request of key, or null for a key without one (and for null).
const char* RequestLabel(const char* key);
