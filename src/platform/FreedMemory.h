#pragma once

namespace tarvelo {

/// Gives the memory freed so far back to the system. The allocator keeps what a thread frees for
/// that thread's later use, so a household's worth of records and bytes freed on the threads of
/// background work would otherwise stay resident, each thread's on top of the others'.
void giveBackFreedMemory();

/// From now on every block of a mebibyte or more (a snapshot's bytes, a reply's body, a long
/// list) is mapped on its own and goes back to the system the moment it is freed, on whatever
/// thread. Left alone, the allocator raises that bound to the size of each such block freed (up
/// to 32 MiB): after the first snapshot freed, the next ones come from the arena of the thread
/// that makes them and stay resident there once freed, one snapshot's worth per thread. Called
/// once, as the process starts.
void handBackLargeBlocks();

} // namespace tarvelo
