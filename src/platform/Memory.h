#pragma once
// Gives memory the program holds but does not need back to the system, the
// way Windows trims the working set of a program that is minimised: freed
// heap pages, and the clean pages of program and library files that only
// this process keeps resident. They come back from disk when next used.
#include <cstddef>

// Returns how many bytes of file mappings were offered to the kernel (0 where
// the kernel cannot take them back; nothing breaks then).
std::size_t ReleaseResidentMemory();

// One heap for all threads: the program works on one, and the helper threads
// of its libraries allocate little, yet would each get a heap of their own.
// Call before any thread starts.
void UseOneHeap();

// Only the heap the program freed (no re-reading later), for a window in use.
void ReturnFreedHeap();
