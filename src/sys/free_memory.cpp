/*
 * Trims the glibc heap; with other C libraries it does nothing.
 */
#include "sys/free_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kelvo {

void give_back_free_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace kelvo
