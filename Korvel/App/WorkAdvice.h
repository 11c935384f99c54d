// The advice of the box that a request past the work bound shows: which values of the request's
// page to lower, or to raise where more means less work, so that the request fits the bound.
#pragma once

#include <string>

// The box's text for the request of key (null: unnamed) in the variant its page is in (as the
// table in WorkAdvice.cpp numbers them).
std::string WorkAdviceText(const char* key, int variant = 0);
