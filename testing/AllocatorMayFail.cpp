// Linked into the test executables that ask for allocations too large for
// the process: under AddressSanitizer they must fail as they do without it,
// so that the engineer's handling of the failure can be tested. A 64-bit
// process could hold the sounds of nearly 2^32 bytes that no 32-bit process
// can; above 3 GB its allocations fail too, so that both builds meet the same
// failures.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=3072";
}
#endif
