#pragma once
// Marks memory of a pool or slab that holds no live object, so that the sanitizer build reports a
// use after release; plain builds compile the marks away.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SALTLINE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SALTLINE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SALTLINE_POISON(p, n) ((void)(p), (void)(n))
#define SALTLINE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
