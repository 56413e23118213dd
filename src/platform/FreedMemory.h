#pragma once

namespace tarvelo {

/// Gives the memory freed so far back to the system. The allocator keeps what a thread frees for
/// that thread's later use, so a household's worth of records and bytes freed on the threads of
/// background work would otherwise stay resident, each thread's on top of the others'.
void giveBackFreedMemory();

} // namespace tarvelo
