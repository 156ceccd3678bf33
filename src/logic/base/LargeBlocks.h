#pragma once

// Has every large block (1 MiB and up: a list of 100,000 commands is 15 MB) come from a
// mapping of its own that goes back to the system once freed. glibc otherwise raises its
// threshold for that to the largest block freed so far, so that the lists of later loads
// come from the heap, whose freed middle it can't give back, and every reload leaves the
// program bigger. Elsewhere it does nothing. Call it first in main().
void map_large_blocks_apart();
