// Linked into the test executables that ask for allocations too large for
// the process: under AddressSanitizer they must fail as they do without it,
// so that the engineer's handling of the failure can be tested.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif
