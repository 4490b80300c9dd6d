#pragma once
// How the program hands memory back: a list of 100,000 goods and the rows behind it take tens of
// megabytes that should leave with them, not stay with the process.

// Large buffers (the rows of a long query) are mapped apart from the small blocks, so freeing
// one gives it back at once and growing one needs no copy. Called once at start.
void KeepLargeBuffersApart();

// Gives the blocks freed by a long list back to the system.
void ReturnFreedMemory();
