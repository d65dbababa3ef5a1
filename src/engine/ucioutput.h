// What the UCI front end prints of a search: an "info" line for every
// finished iteration, and one for the result of a search that printed none.
#pragma once

#include <cstddef>

#include "search/searchreport.h"

extern const SearchReporter UciReporter;

// "info depth ... seldepth ... score cp|mate ... nodes ... nps ... [hashfull ...] time ... pv ...".
int FormatUciInfo(char* buffer, std::size_t size, const IterationReport& report);
