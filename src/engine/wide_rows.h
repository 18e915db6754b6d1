#pragma once
// Whether the drawing rows (overlay rows, table look-ups, keyed copies, the
// fog laid over tiles) take their 256-bit form. On x86-64 that form is built
// beside the portable one and taken where the processor has AVX2; both give
// the same pixels. Turning the wide rows off makes every draw take the
// portable rows on any processor, so that tests check both forms on a
// machine that has AVX2.

namespace wf {

// True (the default): the wide rows are taken where the processor runs them.
void SetWideRowsAllowed(bool allowed);
bool WideRowsAllowed();

// Whether this processor runs the 256-bit rows (fixed for the process).
bool ProcessorHasWideRows();

// Allowed and run by the processor: what the draws take.
bool UseWideRows();

}  // namespace wf
