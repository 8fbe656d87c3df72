// Handing free heap memory back to the system.
#pragma once

namespace kelvo {

// Asks the C library to return the heap's free pages. Reading a long chat or dropping its
// formatted lines leaves megabytes free that the library would otherwise keep for later. Costs
// a walk over the heap, so it is for after such large changes, not for every frame.
void give_back_free_memory();

}  // namespace kelvo
