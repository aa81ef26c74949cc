// The program's allocator settings. The program links jemalloc in place of the C library's
// allocator and gives it these settings here, read when the first allocation is made: work on a
// million points touches hundreds of megabytes, which in small pages costs about a hundred
// thousand page faults, as much as the work itself. Transparent huge pages for the heap and for
// the allocator's own records make the import and the drawing of such a survey several times
// faster, at some more peak memory. A MALLOC_CONF in the environment still overrides them.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:auto";
}
