// Linked into the test executables that hand damaged Ogg Vorbis files to the
// Linux system's libsndfile. Debian's libsndfile 1.2.0 keeps libvorbis's
// codec setup of a file it refuses while reading its headers: its Vorbis
// open sets the close function only after the headers. The shipped DLL is
// built with the fix (cmake/patches/libsndfile-vorbis-header-leak.patch);
// the Linux builds use the system's library, so LeakSanitizer leaves out
// that one leak and still reports every other.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:vorbis_info_init\n";
}
#endif
